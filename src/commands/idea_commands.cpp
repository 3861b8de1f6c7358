/*
 * Carries out the commands on ideas, from reading the list to deleting an idea. A request enters
 * through an invoke function, which names the arguments to read and passes them to the operation
 * of the same name. Edits of an existing idea go through change_record, which finds, changes,
 * stamps and saves it under the list's lock. Creating and deleting take that lock themselves and
 * hold it until save_ideas has returned, so no other holder of the lock sees the list between the
 * change and its write.
 */
#include "commands/idea_commands.h"

#include "commands/answer.h"
#include "commands/attachment_files.h"
#include "commands/command_table.h"
#include "commands/list_answer.h"
#include "commands/record_changes.h"
#include "commands/uuid.h"

namespace pindle {

CommandAnswer get_ideas(AppState& state) { return list_answer(state.ideas); }

Result<Idea> create_idea(AppState& state, std::string title, std::string content,
                         std::optional<std::vector<std::string>> tags) {
  // Held to the end of the function, so the append and the write of the whole list form one step
  // for other users of the lock.
  auto ideas = state.ideas.lock();
  // One reading serves both stamps: a new idea has created_at equal to updated_at until its first
  // edit.
  const UtcTime now = utc_now();
  Idea idea;
  idea.id = new_uuid_v4_text();
  idea.title = std::move(title);
  idea.content = std::move(content);
  idea.status = IdeaStatus::Pending;
  // Tags left out of the request and an empty tag list end the same, as an idea without tags.
  idea.tags = tags ? std::move(*tags) : std::vector<std::string>{};
  idea.created_at = now;
  idea.updated_at = now;
  // The list gets a copy, because `idea` itself is still needed as the answer below.
  ideas->push_back(idea);
  if (Status saved = save_ideas(state.data_dir, *ideas); !saved) return Error{saved.error()};
  return idea;
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the id, then the text; swapped, no idea is found
Status update_idea_title(AppState& state, const std::string& idea_id, std::string title) {
  // Moving the captured title out is sound because change_record calls the lambda at most once,
  // and not at all when the id is unknown.
  return change_record(state.data_dir, state.ideas, idea_id, idea_not_found, [&](Idea& idea) {
    idea.title = std::move(title);
    return Status::success();
  });
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): as update_idea_title
Status update_idea_content(AppState& state, const std::string& idea_id, std::string content) {
  return change_record(state.data_dir, state.ideas, idea_id, idea_not_found, [&](Idea& idea) {
    idea.content = std::move(content);
    return Status::success();
  });
}

Status update_idea_status(AppState& state, const std::string& idea_id, IdeaStatus status) {
  return change_record(state.data_dir, state.ideas, idea_id, idea_not_found, [&](Idea& idea) {
    idea.status = status;
    return Status::success();
  });
}

Status update_idea_tags(AppState& state, const std::string& idea_id, std::vector<std::string> tags) {
  return change_record(state.data_dir, state.ideas, idea_id, idea_not_found, [&](Idea& idea) {
    idea.tags = std::move(tags);
    return Status::success();
  });
}

// An unknown id is no error here, unlike in the updates: no file is deleted, no record is removed,
// and the list is still written.
Status delete_idea(AppState& state, const std::string& idea_id) {
  auto ideas = state.ideas.lock();
  // The attachment paths are stored in the record, so the files must go before remove_by_id. That
  // call also leaves `idea` dangling, which is why the pointer is confined to this block.
  if (const Idea* idea = find_by_id(*ideas, idea_id)) {
    for (const std::string& path : idea->attachments) remove_attachment_file(path);
  }
  remove_by_id(*ideas, idea_id);
  return save_ideas(state.data_dir, *ideas);
}

namespace {

CommandAnswer invoke_get_ideas(CommandContext& context, const CommandRequest& request) {
  return run_command(request, [&] { return get_ideas(context.state); });
}

// The readers after the lambda stand in the order of its parameters: the first one fills `title`,
// the last one `tags`. Change both together.
CommandAnswer invoke_create_idea(CommandContext& context, const CommandRequest& request) {
  return run_command(
      request,
      [&](std::string title, std::string content, std::optional<std::vector<std::string>> tags) {
        return create_idea(context.state, std::move(title), std::move(content), std::move(tags));
      },
      Text{"title"}, Text{"content"}, OptionalTexts{"tags"});
}

CommandAnswer invoke_update_idea_title(CommandContext& context, const CommandRequest& request) {
  return run_command(
      request,
      [&](const std::string& idea_id, std::string title) {
        return update_idea_title(context.state, idea_id, std::move(title));
      },
      Text{"ideaId"}, Text{"title"});
}

CommandAnswer invoke_update_idea_content(CommandContext& context, const CommandRequest& request) {
  return run_command(
      request,
      [&](const std::string& idea_id, std::string content) {
        return update_idea_content(context.state, idea_id, std::move(content));
      },
      Text{"ideaId"}, Text{"content"});
}

CommandAnswer invoke_update_idea_status(CommandContext& context, const CommandRequest& request) {
  return run_command(
      request,
      [&](const std::string& idea_id, IdeaStatus status) { return update_idea_status(context.state, idea_id, status); },
      Text{"ideaId"}, IdeaStatusArg{"status"});
}

CommandAnswer invoke_update_idea_tags(CommandContext& context, const CommandRequest& request) {
  return run_command(
      request,
      [&](const std::string& idea_id, std::vector<std::string> tags) {
        return update_idea_tags(context.state, idea_id, std::move(tags));
      },
      Text{"ideaId"}, Texts{"tags"});
}

CommandAnswer invoke_delete_idea(CommandContext& context, const CommandRequest& request) {
  return run_command(
      request, [&](const std::string& idea_id) { return delete_idea(context.state, idea_id); }, Text{"ideaId"});
}

// Pairs each command name with the function that answers it; an invoke function without a row here
// cannot be reached through this table.
constexpr CommandEntry entries[] = {
    {"get_ideas", invoke_get_ideas},
    {"create_idea", invoke_create_idea},
    {"update_idea_title", invoke_update_idea_title},
    {"update_idea_content", invoke_update_idea_content},
    {"update_idea_status", invoke_update_idea_status},
    {"update_idea_tags", invoke_update_idea_tags},
    {"delete_idea", invoke_delete_idea},
};

}  // namespace

// The span points into a constexpr array of static storage, so it stays valid after the return.
std::span<const CommandEntry> idea_command_entries() { return entries; }

}  // namespace pindle
