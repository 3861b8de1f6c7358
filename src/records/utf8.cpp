/*
 * Checks text for well-formed UTF-8 by walking it from sequence to sequence, skipping eight ASCII
 * bytes at once where it can and decoding lead and continuation bytes elsewhere.
 */
#include "utf8.h"

#include <cstdint>
#include <cstring>

namespace pindle {

// `pos` must be below text.size(), as the lead byte is read unchecked.
std::size_t utf8_sequence_length(std::string_view text, std::size_t pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // bounds of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    // E0 80 80 would be an overlong form, ED A0 80 the surrogate U+D800.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text counts as malformed.
  if (pos + length > text.size()) return 0;
  if (byte(pos + 1) < low || byte(pos + 1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if ((byte(pos + i) & 0xC0) != 0x80) return 0;
  }
  return length;
}

namespace {

// Eight ASCII bytes at `pos`: the bulk of every data file is checked a word at a time.
bool ascii_word_at(std::string_view text, std::size_t pos) {
  std::uint64_t word = 0;
  if (pos + sizeof word > text.size()) return false;
  std::memcpy(&word, text.data() + pos, sizeof word);
  return (word & 0x8080808080808080u) == 0;
}

}  // namespace

bool is_valid_utf8(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    // ASCII bytes are whole sequences, so `pos` stays on a sequence boundary; the last bytes,
    // fewer than eight, take the slower path.
    if (ascii_word_at(text, pos)) {
      pos += sizeof(std::uint64_t);
      continue;
    }
    const std::size_t length = utf8_sequence_length(text, pos);
    if (length == 0) return false;
    pos += length;
  }
  return true;
}

}  // namespace pindle
