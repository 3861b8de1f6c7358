#include "host/held_answers.h"

#include <fmt/format.h>
#include <sys/random.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

namespace pindle {

std::string random_answer_name() {
  std::array<std::uint8_t, 16> bytes{};
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::getrandom(bytes.data() + got, bytes.size() - got, 0);
    // A seeded kernel source does not fail; a name one could guess would be worse than stopping.
    if (n <= 0) std::abort();
    got += static_cast<std::size_t>(n);
  }
  std::string name;
  for (const std::uint8_t byte : bytes) fmt::format_to(std::back_inserter(name), "{:02x}", byte);
  return name;
}

namespace {

// The character of the UTF-8 sequence at `at` and its length in bytes; a broken sequence, an
// overlong form or a surrogate is none (length 1, so that reading goes on at the next byte).
struct Decoded {
  std::uint32_t code;
  std::size_t length;
};

Decoded decode_utf8(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  std::uint32_t code = length == 4 ? lead & 0x07U : length == 3 ? lead & 0x0FU : lead & 0x1FU;
  bool valid = length > 1 && lead < 0xF5 && at + length <= text.size();
  for (std::size_t k = 1; valid && k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[at + k]);
    valid = (next & 0xC0) == 0x80;
    code = (code << 6) | (next & 0x3FU);
  }
  constexpr std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  valid = valid && code >= least[length] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
  return valid ? Decoded{code, length} : Decoded{0xFFFD, 1};
}

// Appends `text` with every character beyond ASCII written as its \u escape (a pair of them beyond
// U+FFFF): the engine keeps a text of ASCII in one byte a character, where Chinese would cost two for
// the whole text, and each of its copies of a piece is then half as long. Structural JSON is ASCII, so
// only texts inside strings change, and they read back the same. A broken sequence reads as U+FFFD.
void append_ascii_json(std::string& out, std::string_view text) {
  static constexpr char hex[] = "0123456789abcdef";
  const auto escape = [&](std::uint32_t unit) {
    const char digits[] = {'\\', 'u', hex[unit >> 12], hex[(unit >> 8) & 0xF], hex[(unit >> 4) & 0xF], hex[unit & 0xF]};
    out.append(digits, sizeof digits);
  };
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t run = i;
    while (run < text.size() && static_cast<unsigned char>(text[run]) < 0x80) ++run;
    out.append(text, i, run - i);
    i = run;
    if (i == text.size()) break;
    const Decoded character = decode_utf8(text, i);
    if (character.code > 0xFFFF) {
      const std::uint32_t beyond = character.code - 0x10000;
      escape(0xD800 + (beyond >> 10));
      escape(0xDC00 + (beyond & 0x3FF));
    } else {
      escape(character.code);
    }
    i += character.length;
  }
}

}  // namespace

std::vector<std::size_t> HeldAnswers::kept_indexes(const KeptList* basis,
                                                   const std::vector<ListAnswer::Element>& elements) {
  std::vector<std::size_t> indexes(elements.size(), sent_whole);
  if (basis == nullptr) return indexes;
  for (std::size_t at = 0; at < elements.size(); ++at) {
    const auto found = std::lower_bound(basis->digests.begin(), basis->digests.end(),
                                        std::pair<Digest, std::size_t>{elements[at].digest, 0});
    if (found != basis->digests.end() && found->first == elements[at].digest) indexes[at] = found->second;
  }
  return indexes;
}

std::vector<std::size_t> HeldAnswers::piece_starts(const std::vector<ListAnswer::Element>& elements,
                                                   const std::vector<std::size_t>& kept_indexes) {
  std::vector<std::size_t> starts{0};
  std::size_t length = 0;
  for (std::size_t index = 0; index < elements.size(); ++index) {
    if (length >= list_piece_bytes) {
      starts.push_back(index);
      length = 0;
    }
    // An index is a few digits; a text beyond ASCII grows by its escapes, about an eighth here.
    const std::size_t weight = elements[index].weight;
    length += kept_indexes[index] == sent_whole ? weight + weight / 8 + 1 : 8;
  }
  return starts;
}

std::string HeldAnswers::keep(Held held, std::string reply) {
  const auto own = [&](const Held& other) { return other.owner == held.owner; };
  if (static_cast<std::size_t>(std::count_if(held_.begin(), held_.end(), own)) >= per_owner) {
    held_.erase(std::find_if(held_.begin(), held_.end(), own));
  }
  held_.push_back(std::move(held));
  return reply;
}

std::string HeldAnswers::hold(const std::string& owner, std::string json) {
  std::string name = random_answer_name();
  std::string reply = fmt::format("2{};1", name);
  return keep(Held{owner, std::move(name), std::move(json), nullptr, {}, {0}, 0}, std::move(reply));
}

std::string HeldAnswers::hold_list(const std::string& owner, const std::string& command, std::string_view kept,
                                   std::shared_ptr<ListAnswer> list) {
  const std::vector<ListAnswer::Element>& elements = list->elements();
  const KeptList* basis = kept.empty() ? nullptr : kept_list(owner, command, kept);
  std::vector<std::size_t> indexes = kept_indexes(basis, elements);
  if (basis != nullptr) {
    std::vector<bool> wanted(indexes.size());
    for (std::size_t at = 0; at < indexes.size(); ++at) wanted[at] = indexes[at] == sent_whole;
    list->want_only(std::move(wanted));
  }
  std::vector<std::size_t> pieces = piece_starts(elements, indexes);

  std::string name = random_answer_name();
  std::string reply = fmt::format("3{};{};{}", name, pieces.size(), basis != nullptr ? basis->name : std::string());
  // After the basis was looked up: making room for this list may forget the basis.
  remember(owner, command, name, elements);
  return keep(Held{owner, std::move(name), {}, std::move(list), std::move(indexes), std::move(pieces), 0},
              std::move(reply));
}

const HeldAnswers::KeptList* HeldAnswers::kept_list(const std::string& owner, const std::string& command,
                                                    std::string_view name) const {
  const auto found = std::find_if(kept_.begin(), kept_.end(), [&](const KeptList& list) {
    return list.owner == owner && list.command == command && list.name == name;
  });
  return found == kept_.end() ? nullptr : &*found;
}

void HeldAnswers::remember(const std::string& owner, const std::string& command, const std::string& name,
                           const std::vector<ListAnswer::Element>& elements) {
  const auto same = [&](const KeptList& list) { return list.owner == owner && list.command == command; };
  if (static_cast<std::size_t>(std::count_if(kept_.begin(), kept_.end(), same)) >= kept_lists_per_command) {
    kept_.erase(std::find_if(kept_.begin(), kept_.end(), same));
  }
  KeptList list{owner, command, name, {}};
  list.digests.reserve(elements.size());
  for (std::size_t index = 0; index < elements.size(); ++index)
    list.digests.emplace_back(elements[index].digest, index);
  std::sort(list.digests.begin(), list.digests.end());
  kept_.push_back(std::move(list));
}

std::string HeldAnswers::list_piece_text(const Held& held, std::size_t index) {
  const std::size_t first = held.pieces[index];
  const std::size_t last = index + 1 < held.pieces.size() ? held.pieces[index + 1] : held.kept_indexes.size();
  std::string text;
  text.reserve(list_piece_bytes + list_piece_bytes / 4);
  text += '[';
  std::size_t at = first;
  const auto comma = [&] {
    if (at > first) text += ',';
  };
  // The elements the page holds stand between the written ones.
  const auto kept_until = [&](std::size_t end) {
    for (; at < end; ++at) {
      comma();
      fmt::format_to(std::back_inserter(text), "{}", held.kept_indexes[at]);
    }
  };
  held.list->write(first, last, [&](std::size_t written, std::string_view json) {
    kept_until(written);
    comma();
    append_ascii_json(text, json);
    at = written + 1;
  });
  kept_until(last);
  text += ']';
  return text;
}

std::optional<std::string> HeldAnswers::piece(const std::string& owner, std::string_view name, std::size_t index) {
  const auto found = std::find_if(held_.begin(), held_.end(), [&](const Held& held) { return held.name == name; });
  if (found == held_.end() || found->owner != owner || index != found->next_piece) return std::nullopt;
  std::string text;
  if (found->list) {
    text = list_piece_text(*found, index);
  } else {
    text.reserve(found->json.size() + found->json.size() / 8);
    append_ascii_json(text, found->json);
  }
  if (++found->next_piece == found->pieces.size()) held_.erase(found);
  return text;
}

void HeldAnswers::drop(const std::string& owner) {
  std::erase_if(held_, [&](const Held& held) { return held.owner == owner; });
  std::erase_if(kept_, [&](const KeptList& list) { return list.owner == owner; });
}

}  // namespace pindle
