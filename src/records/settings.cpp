/*
 * Converts the settings record to and from JSON and keeps it in settings.json under the data
 * folder. One table pairs every key with a read and a write function; the record spec for reading
 * is built from it and the writer loops over it, so both directions share names and order. Loading
 * falls back to defaults when the file can't be read or parsed, while saving makes the folder if
 * needed and reports failures to its caller.
 */
#include "settings.h"

#include <array>
#include <filesystem>
#include <system_error>

#include "data_files.h"
#include "json_writer.h"
#include "record_reader.h"

namespace pindle {

namespace {

using S = AppSettings;

// One entry per field in declaration order; readers and writers both walk this table.
struct SettingsField {
  std::string_view name;
  void (*read)(JsonReader&, S&);
  void (*write)(JsonWriter&, const S&);
};

// These overloads let field() choose a reader by the member's type. A field of a new type needs
// one here and one in write_value, both declared above field() so that the template finds them.
void read_value(JsonReader& r, std::string& v) { v = r.read_string(); }
void read_value(JsonReader& r, bool& v) { v = r.read_bool(); }
void read_value(JsonReader& r, std::int32_t& v) { v = r.read_i32(); }
void read_value(JsonReader& r, std::vector<std::string>& v) { v = read_string_list(r); }
void read_value(JsonReader& r, std::vector<std::int32_t>& v) { v = read_i32_list(r); }

void write_value(JsonWriter& w, const std::string& v) { w.string(v); }
void write_value(JsonWriter& w, bool v) { w.boolean(v); }
void write_value(JsonWriter& w, std::int32_t v) { w.integer(v); }
void write_value(JsonWriter& w, const std::vector<std::string>& v) { w.string_list(v); }
void write_value(JsonWriter& w, const std::vector<std::int32_t>& v) { w.integer_list(v); }

template <auto member>
constexpr SettingsField field(std::string_view name) {
  // The member pointer is a template argument, so neither lambda captures anything and both
  // convert to the plain function pointers the table holds.
  return {name, [](JsonReader& r, S& s) { read_value(r, s.*member); },
          [](JsonWriter& w, const S& s) { write_value(w, s.*member); }};
}

// The size must equal the number of entries: too many won't compile, but too few would leave null
// function pointers at the end for write_settings to call. A member of AppSettings without an
// entry is neither read nor written.
const std::array<SettingsField, 19> settings_fields{{
    field<&S::active_tab>("active_tab"),
    field<&S::show_completed>("show_completed"),
    field<&S::calendar_weeks>("calendar_weeks"),
    field<&S::collapsed_tasks>("collapsed_tasks"),
    field<&S::expand_all_tasks>("expand_all_tasks"),
    field<&S::calendar_sort_order>("calendar_sort_order"),
    field<&S::calendar_completed_last>("calendar_completed_last"),
    field<&S::ideas_view_mode>("ideas_view_mode"),
    field<&S::ideas_sort_by>("ideas_sort_by"),
    field<&S::ideas_sort_order>("ideas_sort_order"),
    field<&S::theme_mode>("theme_mode"),
    field<&S::task_title_strikethrough>("task_title_strikethrough"),
    field<&S::step_strikethrough>("step_strikethrough"),
    field<&S::calendar_task_strikethrough>("calendar_task_strikethrough"),
    field<&S::calendar_step_strikethrough>("calendar_step_strikethrough"),
    field<&S::notification_enabled>("notification_enabled"),
    field<&S::notification_duration>("notification_duration"),
    field<&S::reminder_before_task>("reminder_before_task"),
    field<&S::reminder_before_step>("reminder_before_step"),
}};

RecordSpec<S, 19> make_settings_spec() {
  RecordSpec<S, 19> spec{"AppSettings", {}, ExtraElements::FewerElementsExpected};
  for (std::size_t i = 0; i < settings_fields.size(); ++i) {
    spec.fields[i] = {settings_fields[i].name, false, settings_fields[i].read};
  }
  return spec;
}

// Stays below settings_fields, which it copies from: objects in one source file are initialised in
// the order of their definitions.
const RecordSpec<S, 19> settings_spec = make_settings_spec();

S read_settings_record(JsonReader& reader) {
  S settings;  // member initialisers are the missing-key values
  read_record(reader, settings, settings_spec);
  return settings;
}

std::string write_settings(const S& settings, JsonWriter::Layout layout) {
  std::string out;
  JsonWriter w(out, layout);
  w.begin_object();
  for (const auto& field : settings_fields) {
    w.key(field.name);
    field.write(w, settings);
  }
  w.end_object();
  return out;
}

std::filesystem::path settings_path(const std::filesystem::path& data_dir) { return data_dir / "settings.json"; }

}  // namespace

// Applies when there is no usable file, not when a key is missing. A file holding just {} gives
// expand_all_tasks as false from the member initialiser, while an absent file gives true from
// here.
AppSettings default_app_settings() {
  S settings;
  settings.expand_all_tasks = true;
  settings.task_title_strikethrough = true;
  settings.step_strikethrough = true;
  settings.calendar_task_strikethrough = true;
  settings.calendar_step_strikethrough = true;
  return settings;
}

Result<AppSettings> read_app_settings(std::string_view json_text) {
  return read_json_text<S>(json_text, read_settings_record);
}

// Invalid UTF-8 inside a string becomes a replacement character in the dump instead of raising an
// exception.
Result<AppSettings> read_app_settings_value(const JsonValue& value) {
  // Through the text so that an argument and the file obey one rule set.
  return read_app_settings(value.dump(-1, ' ', false, JsonValue::error_handler_t::replace));
}

std::string write_app_settings(const AppSettings& settings) {
  return write_settings(settings, JsonWriter::Layout::Compact);
}
std::string write_app_settings_pretty(const AppSettings& settings) {
  return write_settings(settings, JsonWriter::Layout::Pretty);
}

AppSettings load_app_settings(const std::filesystem::path& data_dir) {
  const auto text = read_text_file(settings_path(data_dir));
  if (!text) return default_app_settings();
  auto settings = read_app_settings(*text);
  // Moving the Result first picks the value() overload that gives up its contents, so the strings
  // and lists aren't copied. The error text is dropped here.
  return settings ? std::move(settings).value() : default_app_settings();
}

Status save_app_settings(const std::filesystem::path& data_dir, const AppSettings& settings) {
  const auto path = settings_path(data_dir);
  std::error_code error;
  // exists() also answers false when it fails, so create_directories then decides and its error is
  // the one reported.
  if (!std::filesystem::exists(path.parent_path(), error)) {
    std::filesystem::create_directories(path.parent_path(), error);
    if (error) return Error{io_error_text(error.value())};
  }
  return write_file_atomically(path, write_app_settings_pretty(settings));
}

}  // namespace pindle
