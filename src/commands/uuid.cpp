/*
 * Makes a random identifier: it gathers sixteen random bytes, fixes the version and variant bits,
 * and writes the result as text.
 */
#include "commands/uuid.h"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace pindle {

std::string new_uuid_v4_text() {
  std::array<std::uint8_t, 16> bytes{};
  std::size_t filled = 0;
  // getrandom may deliver fewer bytes than asked, so each round requests only the rest.
  while (filled < bytes.size()) {
    const ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    if (got < 0) {
      // A signal interrupted the call; nothing was filled, so try again.
      if (errno == EINTR) continue;
      std::fputs("fatal: the system's random source failed\n", stderr);
      std::abort();
    }
    filled += static_cast<std::size_t>(got);
  }
  // 0xff becomes 0x4f here and 0xbf below.
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0f) | 0x40);
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3f) | 0x80);

  static constexpr char hex[] = "0123456789abcdef";
  std::string text;
  text.reserve(36);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
    text += hex[bytes[i] >> 4];
    text += hex[bytes[i] & 0x0f];
  }
  return text;
}

}  // namespace pindle
