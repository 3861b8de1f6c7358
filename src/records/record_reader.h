#pragma once
// The one rule set by which every record is read: by key (exact names, unknown keys skipped, a
// repeated field rejected, the first missing required field named) or by position (fields in
// declaration order, trailing optional ones may be left out).
#include <fmt/format.h>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "json.h"
#include "json_reader.h"
#include "result.h"
#include "utc_time.h"

namespace pindle {

template <class T>
struct FieldSpec {
  std::string_view name;
  bool required = false;
  void (*read)(JsonReader&, T&);
};

// What a positional form with more elements than fields fails with.
enum class ExtraElements { TrailingCharacters, FewerElementsExpected };

template <class T, std::size_t N>
struct RecordSpec {
  std::string_view struct_name;  // "Task": expectation texts say "struct Task"
  std::array<FieldSpec<T>, N> fields;
  ExtraElements extra = ExtraElements::TrailingCharacters;
};

void fail_on_extra_elements(JsonReader& reader, ExtraElements extra, std::size_t fields);

// Empties a per-thread buffer that an odd file's long text or key has grown past 4 KiB, so that it is
// not kept beyond the next read.
void drop_if_grown(std::string& reused);

template <class T, std::size_t N>
void read_record_by_key(JsonReader& reader, T& record, const RecordSpec<T, N>& spec) {
  static_assert(N <= 32, "the seen-fields mask holds 32 fields");
  reader.begin_object();
  std::uint32_t seen = 0;
  // One buffer for the keys of every record this thread reads, nested ones too: a key is looked at
  // only before its value is read. A key of its own was a heap block for each record of a file.
  thread_local std::string key;
  drop_if_grown(key);
  while (reader.next_member(key)) {
    std::size_t index = 0;
    while (index < N && spec.fields[index].name != key) ++index;
    if (index == N) {
      reader.skip_value();
      continue;
    }
    const std::uint32_t bit = std::uint32_t{1} << index;
    if (seen & bit) reader.fail(fmt::format("duplicate field `{}`", spec.fields[index].name));
    seen |= bit;
    spec.fields[index].read(reader, record);
  }
  for (std::size_t i = 0; i < N; ++i) {
    if (spec.fields[i].required && !(seen & (std::uint32_t{1} << i))) {
      reader.fail(fmt::format("missing field `{}`", spec.fields[i].name));
    }
  }
}

template <class T, std::size_t N>
void read_record_by_position(JsonReader& reader, T& record, const RecordSpec<T, N>& spec) {
  reader.begin_array();
  for (std::size_t i = 0; i < N; ++i) {
    if (!reader.next_element()) {
      for (std::size_t j = i; j < N; ++j) {
        if (spec.fields[j].required) {
          reader.fail(fmt::format("invalid length {}, expected struct {} with {} elements", j, spec.struct_name, N));
        }
      }
      return;
    }
    spec.fields[i].read(reader, record);
  }
  fail_on_extra_elements(reader, spec.extra, N);
}

// Reads into `record`, which arrives holding the missing-key values.
template <class T, std::size_t N>
void read_record(JsonReader& reader, T& record, const RecordSpec<T, N>& spec) {
  switch (reader.peek()) {
    case JsonReader::Kind::Object: return read_record_by_key(reader, record, spec);
    case JsonReader::Kind::Array: return read_record_by_position(reader, record, spec);
    default: reader.fail_invalid_type(fmt::format("struct {}", spec.struct_name));
  }
}

// A JSON array, each element read by `read_element`.
template <class T, class ReadElement>
std::vector<T> read_list(JsonReader& reader, ReadElement&& read_element) {
  std::vector<T> list;
  reader.begin_array();
  while (reader.next_element()) list.push_back(read_element(reader));
  // Most lists read stay for the program's life: the doubling's spare slots were a fifth of a large
  // task list's memory.
  list.shrink_to_fit();
  return list;
}

std::vector<std::string> read_string_list(JsonReader& reader);
std::vector<std::int32_t> read_i32_list(JsonReader& reader);
std::optional<bool> read_optional_bool(JsonReader& reader);
UtcTime read_utc_time(JsonReader& reader);
// The next string, read into a buffer this thread reuses: for a field kept in another form (a time, a
// short text), so that reading it makes no heap block of its own. Valid until the next call.
std::string_view read_transient_string(JsonReader& reader);

// Enumerations: a variant name as a string, or a map with the name as its only key and null as value.
std::optional<int> find_variant(std::string_view name, std::span<const std::string_view> names);
int read_variant(JsonReader& reader, std::span<const std::string_view> names);
Result<int> read_variant_value(const JsonValue& value, std::span<const std::string_view> names);

template <class Enum>
Result<Enum> read_enum_value(const JsonValue& value, std::span<const std::string_view> names) {
  auto code = read_variant_value(value, names);
  if (!code) return Error{code.error()};
  return static_cast<Enum>(code.value());
}

}  // namespace pindle
