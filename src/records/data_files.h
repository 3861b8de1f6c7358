#pragma once
// The data folder and its files: tasks.json, ideas.json, panel_position.json.
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "idea.h"
#include "result.h"
#include "task.h"

namespace pindle {

struct PanelPosition {
  std::int32_t x = 0;
  std::int32_t y = 0;
  bool operator==(const PanelPosition&) const = default;
};

// $XDG_DATA_HOME/pindle, else ~/.local/share/pindle, else ./pindle. Read once, at start-up: what
// reads or writes the data files is handed the folder, so a test hands in a scratch one.
std::filesystem::path data_dir_from_environment();

// "<strerror(err)> (os error <err>)"
std::string io_error_text(int err);

// Writes `bytes` to a temporary file beside `path`, fsyncs it and renames it over `path`, so a reader
// sees the whole old or the whole new file. Does not create the folder. A replaced file keeps its
// mode; a new one gets `new_file_mode` when given, else 0666 less the umask.
Status write_file_atomically(const std::filesystem::path& path, std::string_view bytes,
                             std::optional<unsigned> new_file_mode = std::nullopt);

// Writes the file that `path` names, for files the user picked: a symbolic link is followed and its
// target replaced atomically; a file with further hard links (or a device) is rewritten in place, so
// that every name of it sees the new text.
Status write_named_file(const std::filesystem::path& path, std::string_view bytes);

// The same in pieces: write() as often as needed, then commit(). The first failure is kept and
// answered by commit(); a writer dropped without a successful commit removes its temporary file.
class AtomicFileWriter {
 public:
  explicit AtomicFileWriter(std::filesystem::path path, std::optional<unsigned> new_file_mode = std::nullopt);
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  void write(std::string_view bytes);
  // Writes the first `size` bytes of the open file `source`.
  void copy_from(int source, std::size_t size);
  Status commit();

 private:
  void discard();
  void copy_by_reading(int source, off_t from, std::size_t size);

  std::filesystem::path path_;
  std::filesystem::path temp_;
  int fd_ = -1;
  int error_ = 0;
  std::size_t written_ = 0;
  std::size_t started_ = 0;
  bool committed_ = false;
};

// Whole-file read; nullopt when the file is absent, unreadable or not valid UTF-8.
std::optional<std::string> read_text_file(const std::filesystem::path& path);

// Removes the temporary files that writers of processes now gone left in `folder` (a crash between
// creating and renaming one). Run at start, before this process writes there.
void remove_leftover_temporary_files(const std::filesystem::path& folder);

// The files in `data_dir`, the data folder.
std::vector<Task> load_tasks(const std::filesystem::path& data_dir);  // never fails: empty on any fault
std::vector<Idea> load_ideas(const std::filesystem::path& data_dir);
// The same, and finds out whether the file's bytes are exactly what a save of the list read would
// write (see saved_tasks_file_is_empty); it costs writing the list once more, a piece at a time.
std::vector<Task> load_tasks_checking_form(const std::filesystem::path& data_dir);
std::vector<Idea> load_ideas_checking_form(const std::filesystem::path& data_dir);
Status save_tasks(const std::filesystem::path& data_dir, const std::vector<Task>& tasks);
Status save_ideas(const std::filesystem::path& data_dir, const std::vector<Idea>& ideas);

// Whether load_tasks() (load_ideas()) would give an empty list. A file that is still the one this
// program last wrote or read there (same inode, size and change times) is not read again.
bool tasks_file_is_empty(const std::filesystem::path& data_dir);
bool ideas_file_is_empty(const std::filesystem::path& data_dir);

// Whether the list of tasks.json (ideas.json) is empty, while the file is still the one this program
// last saved, or one it loaded checking its form and found exactly as it would save that list. None
// for any other file.
std::optional<bool> saved_tasks_file_is_empty(const std::filesystem::path& data_dir);
std::optional<bool> saved_ideas_file_is_empty(const std::filesystem::path& data_dir);

// Copies such a file to `target` as write_file_atomically() writes (`mode` for a new file): its bytes
// are what load_tasks() (load_ideas()) and a pretty write of that list would give, without either.
// False, with nothing written, for any other file, or one written over while it was copied.
Result<bool> copy_saved_tasks_file(const std::filesystem::path& data_dir, const std::filesystem::path& target,
                                   std::optional<unsigned> mode);
Result<bool> copy_saved_ideas_file(const std::filesystem::path& data_dir, const std::filesystem::path& target,
                                   std::optional<unsigned> mode);

// Kept only within 0..=9999 on both axes.
std::optional<PanelPosition> load_panel_position(const std::filesystem::path& data_dir);
Status save_panel_position(const std::filesystem::path& data_dir, std::int32_t x, std::int32_t y);

}  // namespace pindle
