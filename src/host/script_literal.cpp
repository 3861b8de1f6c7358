/*
 * Lets the JSON encoder quote the text, then patches the sequences it leaves bare.
 */
#include "host/script_literal.h"

#include <nlohmann/json.hpp>

namespace pindle {
namespace {

void replace_all(std::string& text, std::string_view from, std::string_view to) {
  // `from` must not be empty, or the search would never end.
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

}  // namespace

std::string script_string_literal(std::string_view text) {
  auto literal = nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  replace_all(literal, "\u2028", "\\u2028");
  replace_all(literal, "\u2029", "\\u2029");
  // `<\/b>` still evaluates to `</b>`, as `\/` is an escape for `/`.
  replace_all(literal, "</", "<\\/");
  return literal;
}

}  // namespace pindle
