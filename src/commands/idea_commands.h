#pragma once
// Operations on ideas and their attachment files; each change writes the whole idea file.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "commands/dispatcher.h"
#include "records/app_state.h"
#include "records/idea.h"
#include "records/result.h"

namespace pindle {

inline constexpr std::string_view idea_not_found = "Idea not found";

// The whole list as the page receives it, written under the list's lock without a copy of the list.
CommandAnswer get_ideas(AppState& state);
Result<Idea> create_idea(AppState& state, std::string title, std::string content,
                         std::optional<std::vector<std::string>> tags);
Status update_idea_title(AppState& state, const std::string& idea_id, std::string title);
Status update_idea_content(AppState& state, const std::string& idea_id, std::string content);
Status update_idea_status(AppState& state, const std::string& idea_id, IdeaStatus status);
Status update_idea_tags(AppState& state, const std::string& idea_id, std::vector<std::string> tags);
// Removes every idea with the id; deletes the attachment files of the first one.
Status delete_idea(AppState& state, const std::string& idea_id);

// Answers the stored path "attachments/<ideaId>_<uuid>.<ext>".
Result<std::string> save_attachment(AppState& state, const std::string& idea_id,
                                    const std::vector<std::uint8_t>& file_data, const std::string& file_name);
Status delete_attachment(AppState& state, const std::string& idea_id, const std::string& attachment_path);
Status update_idea_attachments(AppState& state, const std::string& idea_id, std::vector<std::string> attachments);

}  // namespace pindle
