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

std::string HeldAnswers::hold(const std::string& owner, std::string json, std::vector<std::size_t> cuts) {
  const auto own = [&](const Held& held) { return held.owner == owner; };
  if (static_cast<std::size_t>(std::count_if(held_.begin(), held_.end(), own)) >= per_owner) {
    held_.erase(std::find_if(held_.begin(), held_.end(), own));
  }
  std::string name = random_answer_name();
  std::string reply = fmt::format("2{};{}", name, cuts.size() + 1);
  held_.push_back(Held{owner, std::move(name), std::move(json), std::move(cuts)});
  return reply;
}

std::optional<std::string> HeldAnswers::piece(const std::string& owner, std::string_view name, std::size_t index) {
  const auto found = std::find_if(held_.begin(), held_.end(), [&](const Held& held) { return held.name == name; });
  if (found == held_.end() || found->owner != owner || index > found->cuts.size()) return std::nullopt;
  const std::vector<std::size_t>& cuts = found->cuts;
  const std::string_view json = found->json;
  std::string text;
  if (cuts.empty()) {
    text.reserve(json.size() + json.size() / 8);
    append_ascii_json(text, json);
  } else {
    // `json` is "[e0,...,en]" and each cut the offset of a comma between two elements.
    const std::size_t begin = index == 0 ? 1 : cuts[index - 1] + 1;
    const std::size_t end = index == cuts.size() ? json.size() - 1 : cuts[index];
    text.reserve((end - begin) + (end - begin) / 8 + 2);
    text += '[';
    append_ascii_json(text, json.substr(begin, end - begin));
    text += ']';
  }
  if (index == cuts.size()) held_.erase(found);
  return text;
}

void HeldAnswers::drop(const std::string& owner) {
  std::erase_if(held_, [&](const Held& held) { return held.owner == owner; });
}

}  // namespace pindle
