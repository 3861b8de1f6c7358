#pragma once
// Idea record with its JSON forms.
#include <string>
#include <string_view>
#include <vector>

#include "json.h"
#include "result.h"
#include "short_text.h"
#include "utc_time.h"

namespace pindle {

class JsonWriter;

enum class IdeaStatus { Pending = 0, Archived = 1, Implemented = 2 };

struct Idea {
  RecordId id;
  std::string title;
  std::string content;
  IdeaStatus status = IdeaStatus::Pending;
  std::vector<std::string> tags;
  std::vector<std::string> attachments;
  UtcTime created_at;
  UtcTime updated_at;
};

Result<std::vector<Idea>> read_idea_list(std::string_view json_text);
Result<Idea> read_idea(std::string_view json_text);
Result<IdeaStatus> read_idea_status_variant(const JsonValue& value);
std::string_view format_status(IdeaStatus status);

void write_idea(std::string& out, const Idea& idea);
std::string write_idea_list(const std::vector<Idea>& ideas);
std::string write_idea_list_pretty(const std::vector<Idea>& ideas);
// The list into a writer of either layout (saves stream the file through it).
void write_idea_list(JsonWriter& writer, const std::vector<Idea>& ideas);

}  // namespace pindle
