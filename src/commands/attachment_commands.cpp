/*
 * Stores, deletes and replaces the files attached to an idea, changing its attachment list and the
 * attachments folder together. Each handler gives run_command a body and the argument specs that
 * feed its parameters in the same order, and the body calls the matching function on the shared
 * AppState. Saving goes through change_record, while deleting and replacing hold the ideas lock
 * from the lookup until the list is saved.
 */
#include <algorithm>
#include <filesystem>

#include "commands/answer.h"
#include "commands/attachment_files.h"
#include "commands/command_table.h"
#include "commands/idea_commands.h"
#include "commands/record_changes.h"
#include "commands/uuid.h"

namespace pindle {

Result<std::string> save_attachment(AppState& state, const std::string& idea_id,
                                    const std::vector<std::uint8_t>& file_data, const std::string& file_name) {
  namespace fs = std::filesystem;
  std::error_code error;
  // The folder must exist before a path is built: stored_attachment_path resolves it with
  // fs::canonical and refuses every name when that fails.
  if (!fs::exists(attachments_folder_name, error)) {
    fs::create_directories(attachments_folder_name, error);
    if (error) return Error{io_error_text(error.value())};
  }
  const std::string extension = attachment_extension(file_name);

  // Filled inside the callback, which can return only a Status.
  std::string stored_path;
  Status saved = change_record(state.data_dir, state.ideas, idea_id, idea_not_found, [&](Idea& idea) -> Status {
    // Only the extension of the page's file name is kept. A new UUID on each call lets the same
    // file be attached twice without a clash.
    auto path = stored_attachment_path(idea.id, new_uuid_v4_text(), extension);
    if (!path) return Error{path.error()};
    const std::string_view bytes(reinterpret_cast<const char*>(file_data.data()), file_data.size());
    // The entry is added after the write succeeds, so a failed write leaves the list as it was.
    if (Status written = write_file_atomically(path.value(), bytes); !written) return written;
    stored_path = std::move(path).value();
    idea.attachments.push_back(stored_path);
    return Status::success();
  });
  if (!saved) return Error{saved.error()};
  return stored_path;
}

Status delete_attachment(AppState& state, const std::string& idea_id, const std::string& attachment_path) {
  auto ideas = state.ideas.lock();
  Idea* idea = find_by_id(*ideas, idea_id);
  // An unknown idea counts as already done: nothing is saved and no file is touched.
  if (idea == nullptr) return Status::success();
  // Erases every equal entry: deleting a from [a, b, a] leaves [b] with removed at 2. At 0 the
  // file stays on disk, since this idea did not list it, though the new time is still saved.
  const std::size_t removed = std::erase(idea->attachments, attachment_path);
  idea->updated_at = utc_now();
  if (Status saved = save_ideas(state.data_dir, *ideas); !saved) return saved;
  // The file goes only once the list no longer names it.
  if (removed > 0) remove_attachment_file(attachment_path);
  return Status::success();
}

// The given list replaces the old one whole, and files named only by the old list are deleted:
// going from [a, b] to [b, c] removes a. Paths are compared as exact text, and c is stored without
// a check that its file exists.
Status update_idea_attachments(AppState& state, const std::string& idea_id, std::vector<std::string> attachments) {
  auto ideas = state.ideas.lock();
  Idea* idea = find_by_id(*ideas, idea_id);
  if (idea == nullptr) return Status::success();
  for (const std::string& present : idea->attachments) {
    // Needs the old and new lists side by side, so it runs before the move below.
    if (std::find(attachments.begin(), attachments.end(), present) == attachments.end()) {
      remove_attachment_file(present);
    }
  }
  idea->attachments = std::move(attachments);
  idea->updated_at = utc_now();
  return save_ideas(state.data_dir, *ideas);
}

namespace {

CommandAnswer invoke_save_attachment(CommandContext& context, const CommandRequest& request) {
  return run_command(
      request,
      [&](const std::string& idea_id, const std::vector<std::uint8_t>& file_data, const std::string& file_name) {
        return save_attachment(context.state, idea_id, file_data, file_name);
      },
      Text{"ideaId"}, Bytes{"fileData"}, Path{"fileName"});
}

CommandAnswer invoke_delete_attachment(CommandContext& context, const CommandRequest& request) {
  return run_command(
      request,
      [&](const std::string& idea_id, const std::string& path) {
        return delete_attachment(context.state, idea_id, path);
      },
      Text{"ideaId"}, Path{"attachmentPath"});
}

CommandAnswer invoke_update_idea_attachments(CommandContext& context, const CommandRequest& request) {
  return run_command(
      request,
      [&](const std::string& idea_id, std::vector<std::string> attachments) {
        return update_idea_attachments(context.state, idea_id, std::move(attachments));
      },
      Text{"ideaId"}, Paths{"attachments"});
}

constexpr CommandEntry entries[] = {
    {"save_attachment", invoke_save_attachment},
    {"delete_attachment", invoke_delete_attachment},
    {"update_idea_attachments", invoke_update_idea_attachments},
};

}  // namespace

std::span<const CommandEntry> attachment_command_entries() { return entries; }

}  // namespace pindle
