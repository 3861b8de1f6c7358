/*
 * Converts ideas between JSON text and records. Reading goes through one table that ties each key
 * to the function filling its field, for a single idea and for a list alike. Writing goes through
 * one emitter, whatever the layout or destination. A new field therefore needs an entry in the
 * table and a line in the emitter, or it is lost on a load and save.
 */
#include "idea.h"

#include <array>

#include "json_writer.h"
#include "record_reader.h"

namespace pindle {

namespace {

// Indexed by the enum's numeric value in both directions, so the order must match IdeaStatus:
// "Archived" at position 1 reads as IdeaStatus::Archived and is written back from it.
constexpr std::array<std::string_view, 3> status_names{"Pending", "Archived", "Implemented"};

const RecordSpec<Idea, 8> idea_spec{
    "Idea",
    {{
        {"id", true, [](JsonReader& r, Idea& i) { i.id = read_transient_string(r); }},
        {"title", false, [](JsonReader& r, Idea& i) { i.title = r.read_string(); }},
        {"content", true, [](JsonReader& r, Idea& i) { i.content = r.read_string(); }},
        {"status", true,
         [](JsonReader& r, Idea& i) { i.status = static_cast<IdeaStatus>(read_variant(r, status_names)); }},
        {"tags", false, [](JsonReader& r, Idea& i) { i.tags = read_string_list(r); }},
        {"attachments", false, [](JsonReader& r, Idea& i) { i.attachments = read_string_list(r); }},
        {"created_at", true, [](JsonReader& r, Idea& i) { i.created_at = read_utc_time(r); }},
        {"updated_at", true, [](JsonReader& r, Idea& i) { i.updated_at = read_utc_time(r); }},
    }},
};

Idea read_idea_record(JsonReader& reader) {
  Idea idea;
  read_record(reader, idea, idea_spec);
  return idea;
}

// The order of members here is part of the saved bytes. Changing it makes existing files differ
// from what a save would write, which the form-checking load compares.
void emit_idea(JsonWriter& w, const Idea& idea) {
  count_record_written();
  w.begin_object();
  w.string_member("id", idea.id);
  w.string_member("title", idea.title);
  w.string_member("content", idea.content);
  w.string_member("status", format_status(idea.status));
  w.key("tags");
  w.string_list(idea.tags);
  w.key("attachments");
  w.string_list(idea.attachments);
  w.time_member("created_at", idea.created_at);
  w.time_member("updated_at", idea.updated_at);
  w.end_object();
}

}  // namespace

Result<std::vector<Idea>> read_idea_list(std::string_view json_text) {
  return read_json_text<std::vector<Idea>>(json_text,
                                           [](JsonReader& r) { return read_list<Idea>(r, read_idea_record); });
}

Result<Idea> read_idea(std::string_view json_text) { return read_json_text<Idea>(json_text, read_idea_record); }

Result<IdeaStatus> read_idea_status_variant(const JsonValue& value) {
  return read_enum_value<IdeaStatus>(value, status_names);
}

// The index is not range-checked: status must be one of the declared enumerators.
std::string_view format_status(IdeaStatus status) { return status_names[static_cast<std::size_t>(status)]; }

void write_idea(std::string& out, const Idea& idea) {
  JsonWriter w(out, JsonWriter::Layout::Compact);
  emit_idea(w, idea);
}

std::string write_idea_list(const std::vector<Idea>& ideas) {
  return json_array_text(ideas, JsonWriter::Layout::Compact, emit_idea);
}
std::string write_idea_list_pretty(const std::vector<Idea>& ideas) {
  return json_array_text(ideas, JsonWriter::Layout::Pretty, emit_idea);
}

// The caller's writer already carries the layout, so none is chosen here.
void write_idea_list(JsonWriter& writer, const std::vector<Idea>& ideas) { write_json_array(writer, ideas, emit_idea); }

}  // namespace pindle
