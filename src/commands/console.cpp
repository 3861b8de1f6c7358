#include "commands/console.h"

#include <fmt/format.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "records/log.h"

namespace pindle {
namespace {

bool needs_code_point_escape(UChar32 c) {
  if (c == ' ') return false;
  switch (u_charType(c)) {
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_SURROGATE:
    case U_PRIVATE_USE_CHAR:
    case U_UNASSIGNED:
    case U_SPACE_SEPARATOR:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR: return true;
    default: return u_hasBinaryProperty(c, UCHAR_GRAPHEME_EXTEND) != 0;
  }
}

// The code point at `offset`, which moves past it; negative for bytes that are not UTF-8.
UChar32 next_code_point(const std::uint8_t* bytes, std::int32_t& offset, std::int32_t length) {
  UChar32 c = 0;
  U8_NEXT(bytes, offset, length, c);
  return c;
}

// The two-character escape of a code point that has one, else empty.
std::string_view short_escape(UChar32 c) {
  switch (c) {
    case '"': return "\\\"";
    case '\\': return "\\\\";
    case '\t': return "\\t";
    case '\r': return "\\r";
    case '\n': return "\\n";
    case '\0': return "\\0";
    default: return {};
  }
}

}  // namespace

void print_line(std::string_view text) { write_console_line(ConsoleStream::out, text); }
void print_error_line(std::string_view text) { write_console_line(ConsoleStream::err, text); }

std::string quoted_text(std::string_view text) {
  std::string out = "\"";
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto length = static_cast<std::int32_t>(text.size());
  std::int32_t offset = 0;
  while (offset < length) {
    const std::int32_t start = offset;
    const UChar32 c = next_code_point(bytes, offset, length);
    if (auto escape = short_escape(c); !escape.empty()) {
      out += escape;
    } else if (c < 0) {
      out += "\\u{fffd}";  // not UTF-8: the records never hold such text, but never print it raw
    } else if (needs_code_point_escape(c)) {
      fmt::format_to(std::back_inserter(out), "\\u{{{:x}}}", static_cast<std::uint32_t>(c));
    } else {
      out.append(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(offset - start)));
    }
  }
  out += '"';
  return out;
}

}  // namespace pindle
