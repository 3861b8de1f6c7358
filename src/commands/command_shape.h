#pragma once
// What a handler states of itself: its argument keys with the types they decode to, and the type of its
// answer. The pages' typed command map is printed from it; a handler asked for it runs nothing.
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "records/result.h"

namespace pindle {

struct CommandShape {
  struct Argument {
    std::string_view key;
    const std::type_info* type;  // an optional key decodes to a std::optional
    friend bool operator==(const Argument& a, const Argument& b) { return a.key == b.key && *a.type == *b.type; }
  };
  bool stated = false;
  std::vector<Argument> arguments;
  // The body's value: Status when it has none, void when the body answers its reply itself, and
  // CommandAnswer when it builds the answer's text itself.
  const std::type_info* answer = nullptr;

  friend bool operator==(const CommandShape& a, const CommandShape& b) {
    return a.stated == b.stated && a.arguments == b.arguments &&
           (a.answer == b.answer || (a.answer && b.answer && *a.answer == *b.answer));
  }
};

template <class T>
struct answered_value {
  using type = T;
};
template <class T>
struct answered_value<Result<T>> {
  using type = T;
};

template <class Body, class... Specs>
void state_shape(CommandShape& shape, const Specs&... specs) {
  using Value = std::invoke_result_t<Body, typename Specs::value_type...>;
  shape.stated = true;
  shape.arguments = {{specs.key, &typeid(typename Specs::value_type)}...};
  shape.answer = &typeid(typename answered_value<std::decay_t<Value>>::type);
}

}  // namespace pindle
