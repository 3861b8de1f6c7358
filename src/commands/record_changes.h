#pragma once
// The frame every changing command shares: under the list's lock, find the first record with the
// id, change it in memory, stamp it, write the whole list; the lock is held until the file is written.
#include <algorithm>
#include <filesystem>
#include <string_view>
#include <utility>
#include <vector>

#include "records/app_state.h"
#include "records/data_files.h"
#include "records/result.h"

namespace pindle {

inline Status save_list(const std::filesystem::path& data_dir, const std::vector<Task>& tasks) {
  return save_tasks(data_dir, tasks);
}
inline Status save_list(const std::filesystem::path& data_dir, const std::vector<Idea>& ideas) {
  return save_ideas(data_dir, ideas);
}

// The first record in list order whose id equals `id` byte for byte.
template <class Record>
Record* find_by_id(std::vector<Record>& list, std::string_view id) {
  const auto found = std::find_if(list.begin(), list.end(), [&](const Record& r) { return r.id == id; });
  return found == list.end() ? nullptr : &*found;
}

// Removes every record whose id equals `id`, keeping the order of the rest.
template <class Record>
void remove_by_id(std::vector<Record>& list, std::string_view id) {
  std::erase_if(list, [&](const Record& r) { return r.id == id; });
}

// A text the build fixes, such as the error for a missing record: a record's id cannot take its place.
struct FixedText {
  consteval FixedText(std::string_view fixed) : text(fixed) {}
  std::string_view text;
};

// `change` edits the found record and returns a failure to stop before the stamp and the save.
// `on_saved` runs after a successful write, still under the lock.
template <class Record, class Change, class OnSaved>
Status change_record(const std::filesystem::path& data_dir, Guarded<std::vector<Record>>& guarded, std::string_view id,
                     FixedText not_found, Change&& change, OnSaved&& on_saved) {
  auto list = guarded.lock();
  Record* record = find_by_id(*list, id);
  if (record == nullptr) return Error{std::string(not_found.text)};
  if (Status changed = change(*record); !changed) return changed;
  record->updated_at = utc_now();
  Status saved = save_list(data_dir, *list);
  if (saved) on_saved();
  return saved;
}

template <class Record, class Change>
Status change_record(const std::filesystem::path& data_dir, Guarded<std::vector<Record>>& guarded, std::string_view id,
                     FixedText not_found, Change&& change) {
  return change_record(data_dir, guarded, id, not_found, std::forward<Change>(change), [] {});
}

}  // namespace pindle
