#pragma once
// Decoding a command's page arguments by kind, one key at a time, stopping at the first failure.
// A failure is the bridge's full rejection text: "invalid args `key` for command `name`: detail".
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "commands/dispatcher.h"
#include "records/idea.h"
#include "records/result.h"
#include "records/settings.h"
#include "records/task.h"

namespace pindle {

class Arguments {
 public:
  explicit Arguments(const CommandRequest& request);

  Result<std::string> text(std::string_view key) const;
  Result<std::optional<std::string>> optional_text(std::string_view key) const;
  Result<std::int32_t> int32(std::string_view key) const;
  Result<double> float64(std::string_view key) const;
  Result<std::optional<bool>> optional_flag(std::string_view key) const;
  Result<std::vector<std::string>> texts(std::string_view key) const;
  Result<std::optional<std::vector<std::string>>> optional_texts(std::string_view key) const;
  // Texts that name files: a NUL byte in one is refused.
  Result<std::string> path(std::string_view key) const;
  Result<std::vector<std::string>> paths(std::string_view key) const;
  Result<std::vector<std::uint8_t>> bytes(std::string_view key) const;
  Result<TaskStatus> task_status(std::string_view key) const;
  Result<StepStatus> step_status(std::string_view key) const;
  Result<std::optional<StepStatus>> optional_step_status(std::string_view key) const;
  Result<IdeaStatus> idea_status(std::string_view key) const;
  Result<AppSettings> settings(std::string_view key) const;
  // The members of an object argument, read by these same rules; a failure names the member by its path
  // (`options.title`). A list of such objects likewise (`options.filters[0].name`).
  Result<Arguments> object(std::string_view key) const;
  Result<std::optional<Arguments>> optional_object(std::string_view key) const;
  Result<std::optional<std::vector<Arguments>>> optional_objects(std::string_view key) const;

 private:
  Arguments(std::string_view command, const JsonValue& object, std::string path)
      : command_(command), object_(&object), path_(std::move(path)) {}

  enum class Presence { missing, null, present };
  struct Lookup {
    Presence presence = Presence::missing;
    const JsonValue* value = nullptr;
  };
  // A bytes payload fails every key; a payload that is not an object has no members.
  Result<Lookup> find(std::string_view key) const;
  template <class T, class Read>
  Result<T> required(std::string_view key, Read read) const;
  template <class T, class Read>
  Result<std::optional<T>> optional(std::string_view key, Read read) const;
  Error invalid(std::string_view key, std::string_view detail) const;
  Result<Arguments> member_object(std::string_view key, const JsonValue& value) const;

  std::string_view command_;
  const JsonValue* object_;  // null for a bytes payload
  std::string path_;         // the keys that lead to this object, each with its dot; empty at the top
};

template <class R>
struct result_value;
template <class T>
struct result_value<Result<T>> {
  using type = T;
};

// An argument spec: a key and the kind to read it as, so a handler lists its arguments in table order.
template <auto Read>
struct ArgumentSpec {
  using value_type =
      typename result_value<std::invoke_result_t<decltype(Read), const Arguments&, std::string_view>>::type;
  std::string_view key;
  Result<value_type> read(const Arguments& args) const { return (args.*Read)(key); }
};
using Text = ArgumentSpec<&Arguments::text>;
using OptionalText = ArgumentSpec<&Arguments::optional_text>;
using Int32 = ArgumentSpec<&Arguments::int32>;
using Float64 = ArgumentSpec<&Arguments::float64>;
using OptionalFlag = ArgumentSpec<&Arguments::optional_flag>;
using Texts = ArgumentSpec<&Arguments::texts>;
using OptionalTexts = ArgumentSpec<&Arguments::optional_texts>;
using Path = ArgumentSpec<&Arguments::path>;
using Paths = ArgumentSpec<&Arguments::paths>;
using Bytes = ArgumentSpec<&Arguments::bytes>;
using TaskStatusArg = ArgumentSpec<&Arguments::task_status>;
using StepStatusArg = ArgumentSpec<&Arguments::step_status>;
using OptionalStepStatusArg = ArgumentSpec<&Arguments::optional_step_status>;
using IdeaStatusArg = ArgumentSpec<&Arguments::idea_status>;
using SettingsArg = ArgumentSpec<&Arguments::settings>;

// Decodes the specs in order; the first failure ends decoding and is the result.
template <class... Specs>
Result<std::tuple<typename Specs::value_type...>> decode_arguments(const Arguments& args, const Specs&... specs) {
  std::tuple<std::optional<typename Specs::value_type>...> slots;
  std::optional<Error> failure;
  auto decode_one = [&](auto& slot, const auto& spec) {
    if (failure) return;
    auto value = spec.read(args);
    if (value) {
      slot.emplace(std::move(value).value());
    } else {
      failure = Error{value.error()};
    }
  };
  std::apply([&](auto&... slot) { (decode_one(slot, specs), ...); }, slots);
  if (failure) return *failure;
  return std::apply([](auto&... slot) { return std::tuple<typename Specs::value_type...>(std::move(*slot)...); },
                    slots);
}

}  // namespace pindle
