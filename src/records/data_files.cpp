#include "data_files.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <set>

#include "background_writes.h"
#include "file_path.h"
#include "json_reader.h"
#include "json_writer.h"
#include "log.h"
#include "utc_time.h"
#include "whole_file.h"

namespace pindle {

namespace fs = std::filesystem;

namespace {

bool is_absolute(const char* path) { return path != nullptr && path[0] == '/'; }

// ".<name>.tmp-<pid>-<serial>": the pid tells a later start whose leftover it is.
std::string temporary_name(const std::string& name, pid_t pid, unsigned serial) {
  return fmt::format(".{}.tmp-{}-{}", name, pid, serial);
}

std::optional<pid_t> temporary_file_owner(std::string_view name) {
  const std::size_t marker = name.rfind(".tmp-");
  if (!name.starts_with('.') || marker == std::string_view::npos || marker < 2) return std::nullopt;
  const std::string_view tail = name.substr(marker + 5);
  const std::size_t dash = tail.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  pid_t pid = 0;
  unsigned serial = 0;
  const auto digits = [](std::string_view text, auto& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc{} && end == text.data() + text.size();
  };
  if (!digits(tail.substr(0, dash), pid) || !digits(tail.substr(dash + 1), serial) || pid <= 0) return std::nullopt;
  return pid;
}

bool path_present(const fs::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// The rename is only durable once the folder's entry is on disk too. A folder that refuses the sync
// (some file systems do) leaves the file written all the same, so that fault is not reported.
void sync_folder(const fs::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Data files that were present but could not be loaded. Each is kept aside under a new name before
// the first save of its list would overwrite it.
class DamagedFiles {
 public:
  void note_load(const fs::path& path, bool damaged) {
    std::lock_guard lock(mutex_);
    if (damaged) {
      paths_.insert(path.string());
    } else {
      paths_.erase(path.string());
    }
  }

  Status keep_aside(const fs::path& path) {
    std::lock_guard lock(mutex_);
    const auto entry = paths_.find(path.string());
    if (entry == paths_.end()) return Status::success();
    const std::string stamp = format_utc_time(utc_now(), "%Y%m%d-%H%M%S");
    std::string name = fmt::format("{}.damaged-{}", path.filename().string(), stamp);
    for (int n = 2; path_present(path.parent_path() / name); ++n) {
      name = fmt::format("{}.damaged-{}-{}", path.filename().string(), stamp, n);
    }
    if (::rename(path.c_str(), (path.parent_path() / name).c_str()) != 0) {
      // Gone since the load: nothing left to keep.
      if (errno != ENOENT) return Error{io_error_text(errno)};
      paths_.erase(entry);
      return Status::success();
    }
    paths_.erase(entry);
    log_error(fmt::format("数据文件 {} 无法读取, 已在保存前改名保留为 {}", path.filename().string(), name));
    return Status::success();
  }

 private:
  std::mutex mutex_;
  std::set<std::string> paths_;
};

DamagedFiles& damaged_files() {
  static DamagedFiles files;
  return files;
}

// What identifies one state of a file: replaced or written, one of these changes.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  timespec changed{};

  bool operator==(const FileIdentity& other) const {
    const auto same = [](const timespec& a, const timespec& b) {
      return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
    };
    return device == other.device && inode == other.inode && size == other.size && same(modified, other.modified) &&
           same(changed, other.changed);
  }
};

FileIdentity identity_from(const struct stat& info) {
  return FileIdentity{info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
}

std::optional<FileIdentity> identity_of(const fs::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return identity_from(info);
}

std::optional<FileIdentity> identity_of(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return std::nullopt;
  return identity_from(info);
}

// Whether each data file, as this program last wrote or read it, holds an empty list: so the backup
// check, which opens the panel, needs not read a large list again only to see that it is not empty.
// And whether its bytes are exactly the pretty text of its list: then that check copies them as they
// are, without reading the list or writing it out again.
class KnownFiles {
 public:
  void note(const fs::path& path, std::optional<FileIdentity> identity, bool empty, bool as_written) {
    std::lock_guard lock(mutex_);
    if (identity) {
      known_[path.string()] = {*identity, empty, as_written};
    } else {
      known_.erase(path.string());
    }
  }

  std::optional<bool> empty_if_unchanged(const fs::path& path, const FileIdentity& identity) {
    const auto known = find(path, identity);
    return known ? std::optional<bool>(known->empty) : std::nullopt;
  }

  // Whether the list is empty, for a file still exactly as this program writes its list.
  std::optional<bool> empty_if_as_written(const fs::path& path, const FileIdentity& identity) {
    const auto known = find(path, identity);
    return known && known->as_written ? std::optional<bool>(known->empty) : std::nullopt;
  }

 private:
  struct Known {
    FileIdentity identity;
    bool empty = false;
    bool as_written = false;
  };

  std::optional<Known> find(const fs::path& path, const FileIdentity& identity) {
    std::lock_guard lock(mutex_);
    const auto found = known_.find(path.string());
    if (found == known_.end() || !(found->second.identity == identity)) return std::nullopt;
    return found->second;
  }

  std::mutex mutex_;
  std::map<std::string, Known> known_;
};

KnownFiles& known_files() {
  static KnownFiles files;
  return files;
}

// Whether `text` is the pretty text that `write_list` gives for `list`, compared a piece at a time so
// that the text is never built whole.
template <class T>
bool written_as(std::string_view text, const std::vector<T>& list,
                void (*write_list)(JsonWriter&, const std::vector<T>&)) {
  std::size_t at = 0;
  bool same = true;
  const auto compare = [&](std::string& piece) {
    same = same && text.size() - at >= piece.size() && text.compare(at, piece.size(), piece) == 0;
    at += piece.size();
  };
  std::string buffer;
  buffer.reserve(JsonWriter::spill_size + JsonWriter::spill_size / 4);
  JsonWriter writer(buffer, JsonWriter::Layout::Pretty, compare);
  write_list(writer, list);
  compare(buffer);
  return same && at == text.size();
}

template <class T>
struct ListForm {
  Result<std::vector<T>> (*read)(std::string_view);
  void (*write)(JsonWriter&, const std::vector<T>&);
};

constexpr ListForm<Task> task_form{read_task_list, write_task_list};
constexpr ListForm<Idea> idea_form{read_idea_list, write_idea_list};

// `check_form`: whether to find out if the file is exactly as its list would be written.
template <class T>
std::vector<T> load_list(const fs::path& data_dir, const char* file_name, const ListForm<T>& form, bool check_form) {
  const fs::path path = data_dir / file_name;
  const auto before = identity_of(path);
  if (!before) {
    damaged_files().note_load(path, false);
    return {};
  }
  std::vector<T> loaded;
  bool damaged = true;
  bool as_written = false;
  if (const auto file = read_whole_file(path)) {
    if (auto list = form.read(file->text())) {
      damaged = false;
      loaded = std::move(list).value();
      as_written = check_form && written_as(file->text(), loaded, form.write);
    }
  }
  damaged_files().note_load(path, damaged);
  // A file replaced while it was read is not known by either state.
  const auto after = identity_of(path);
  known_files().note(path, after && *after == *before ? after : std::nullopt, loaded.empty(), as_written);
  return loaded;
}

template <class T>
bool list_file_is_empty(const fs::path& data_dir, const char* file_name, const ListForm<T>& form) {
  const fs::path path = data_dir / file_name;
  const auto identity = identity_of(path);
  if (!identity) return true;
  if (const auto empty = known_files().empty_if_unchanged(path, *identity)) return *empty;
  return load_list<T>(data_dir, file_name, form, false).empty();
}

std::optional<bool> saved_list_is_empty(const fs::path& data_dir, const char* file_name) {
  const fs::path path = data_dir / file_name;
  const auto identity = identity_of(path);
  return identity ? known_files().empty_if_as_written(path, *identity) : std::nullopt;
}

// Copies the open file `fd`, as it was when `before` was taken, to `target`; false when it was written
// over in place meanwhile, and what was copied may be part old, part new.
Result<bool> copy_unchanged(int fd, const FileIdentity& before, const fs::path& target, std::optional<unsigned> mode) {
  AtomicFileWriter copy(target, mode);
  copy.copy_from(fd, static_cast<std::size_t>(before.size));
  const auto after = identity_of(fd);
  if (!after || !(*after == before)) return false;
  if (Status committed = copy.commit(); !committed) return Error{committed.error()};
  return true;
}

Result<bool> copy_saved_list(const fs::path& data_dir, const char* file_name, const fs::path& target,
                             std::optional<unsigned> mode) {
  const fs::path source = data_dir / file_name;
  const int fd = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  Result<bool> copied = false;
  if (const auto before = identity_of(fd); before && known_files().empty_if_as_written(source, *before)) {
    copied = copy_unchanged(fd, *before, target, mode);
  }
  ::close(fd);
  return copied;
}

// Streams the pretty list into the file, so a large list never stands whole in memory as text, and
// writes each piece while the next is formatted.
template <class T>
Status save_list(const fs::path& data_dir, const char* file_name, const std::vector<T>& list,
                 void (*write_list)(JsonWriter&, const std::vector<T>&)) {
  const fs::path path = data_dir / file_name;
  if (auto kept = damaged_files().keep_aside(path); !kept) return kept;
  AtomicFileWriter file(path);
  {
    BackgroundWrites writes(file);
    std::string buffer;
    // A piece ends after the element that reaches spill_size; the margin holds that element.
    buffer.reserve(JsonWriter::spill_size + JsonWriter::spill_size / 4);
    JsonWriter writer(buffer, JsonWriter::Layout::Pretty, [&](std::string& piece) { writes.hand_over(piece); });
    write_list(writer, list);
    writes.finish(buffer);
  }
  Status committed = file.commit();
  known_files().note(path, committed ? identity_of(path) : std::nullopt, list.empty(), true);
  return committed;
}

fs::path panel_position_path(const fs::path& data_dir) { return data_dir / "panel_position.json"; }

}  // namespace

fs::path data_dir_from_environment() {
  if (const char* data_home = std::getenv("XDG_DATA_HOME"); is_absolute(data_home)) {
    return fs::path(data_home) / "pindle";
  }
  if (const char* home = std::getenv("HOME"); is_absolute(home)) {
    return fs::path(home) / ".local" / "share" / "pindle";
  }
  return fs::path(".") / "pindle";
}

std::string io_error_text(int err) {
  char buffer[256];
  std::string message = ::strerror_r(err, buffer, sizeof buffer);
  while (!message.empty() && std::strchr(" \t\r\n", message.back()) != nullptr) message.pop_back();
  return fmt::format("{} (os error {})", message, err);
}

AtomicFileWriter::AtomicFileWriter(fs::path path, std::optional<unsigned> new_file_mode) : path_(std::move(path)) {
  if (has_nul_byte(path_)) {
    error_ = EINVAL;
    return;
  }
  // A replaced file keeps its permissions, as it would when rewritten in place. The temporary file
  // is created with them, so it is never readable by more people than the file it replaces.
  std::optional<mode_t> mode = new_file_mode;
  if (struct stat old{}; ::stat(path_.c_str(), &old) == 0) mode = old.st_mode & 07777;
  static std::atomic<unsigned> serial{0};
  // A crashed process with the same pid may have left a name behind: the next one is taken.
  for (int attempt = 0; attempt < 1000; ++attempt) {
    temp_ = path_.parent_path() / temporary_name(path_.filename().string(), ::getpid(), serial++);
    fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode.value_or(0666));
    if (fd_ >= 0 || errno != EEXIST) break;
  }
  if (fd_ < 0) {
    error_ = errno;
    temp_.clear();
    return;
  }
  // The umask narrowed the mode it was created with; now it is exactly the old file's.
  if (mode) ::fchmod(fd_, *mode);
}

AtomicFileWriter::~AtomicFileWriter() {
  if (!committed_) discard();
}

void AtomicFileWriter::discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
}

void AtomicFileWriter::write(std::string_view bytes) {
  if (error_ != 0) return;
  if (!write_all(fd_, bytes)) {
    error_ = errno;
    return;
  }
  // The disk starts on what is written while the rest is still being formatted, so the commit's fsync
  // waits for less. Only a start: the fsync still decides, and a refusal here changes nothing.
  constexpr std::size_t chunk = std::size_t{4} << 20;
  written_ += bytes.size();
  if (written_ - started_ >= chunk) {
    ::sync_file_range(fd_, static_cast<off_t>(started_), static_cast<off_t>(written_ - started_),
                      SYNC_FILE_RANGE_WRITE);
    started_ = written_;
  }
}

void AtomicFileWriter::copy_from(int source, std::size_t size) {
  if (error_ != 0) return;
  // In the kernel, without the bytes passing through this process; read and written where the file
  // systems cannot do that.
  loff_t from = 0;
  while (static_cast<std::size_t>(from) < size) {
    const ssize_t copied = ::copy_file_range(source, &from, fd_, nullptr, size - static_cast<std::size_t>(from), 0);
    if (copied > 0 || (copied < 0 && errno == EINTR)) continue;
    if (copied == 0) {
      error_ = EIO;  // shorter than it was: the caller finds it changed
    } else if (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) {
      copy_by_reading(source, from, size);
    } else {
      error_ = errno;
    }
    return;
  }
}

void AtomicFileWriter::copy_by_reading(int source, off_t from, std::size_t size) {
  std::string buffer(std::size_t{1} << 20, '\0');
  while (error_ == 0 && static_cast<std::size_t>(from) < size) {
    const std::size_t wanted = std::min(buffer.size(), size - static_cast<std::size_t>(from));
    const ssize_t got = ::pread(source, buffer.data(), wanted, from);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      error_ = got < 0 ? errno : EIO;
      return;
    }
    write(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
    from += got;
  }
}

Status AtomicFileWriter::commit() {
  if (error_ == 0 && ::fsync(fd_) != 0) error_ = errno;
  if (error_ == 0) {
    const int closed = ::close(fd_);
    fd_ = -1;
    if (closed != 0 || ::rename(temp_.c_str(), path_.c_str()) != 0) error_ = errno;
  }
  if (error_ != 0) {
    discard();
    return Error{io_error_text(error_)};
  }
  committed_ = true;
  sync_folder(path_.parent_path());
  return Status::success();
}

Status write_file_atomically(const fs::path& path, std::string_view bytes, std::optional<unsigned> new_file_mode) {
  AtomicFileWriter file(path, new_file_mode);
  file.write(bytes);
  return file.commit();
}

Status write_named_file(const fs::path& path, std::string_view bytes) {
  if (has_nul_byte(path)) return Error{io_error_text(EINVAL)};
  fs::path target = path;
  struct stat info {};
  // The last name may be a chain of links; the folders on the way are the kernel's to follow.
  for (int hops = 0; ::lstat(target.c_str(), &info) == 0 && S_ISLNK(info.st_mode); ++hops) {
    std::error_code error;
    const fs::path link = fs::read_symlink(target, error);
    if (error) return Error{io_error_text(error.value())};
    if (hops == 40) return Error{io_error_text(ELOOP)};
    target = link.is_absolute() ? link : target.parent_path() / link;
  }
  const bool exists = ::lstat(target.c_str(), &info) == 0;
  if (!exists || (S_ISREG(info.st_mode) && info.st_nlink == 1)) return write_file_atomically(target, bytes);
  const int fd = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return Error{io_error_text(errno)};
  // A device may refuse the sync; what it was given is written all the same.
  const bool written = write_all(fd, bytes) && (::fsync(fd) == 0 || errno == EINVAL || errno == EROFS);
  int err = written ? 0 : errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err != 0) return Error{io_error_text(err)};
  return Status::success();
}

void remove_leftover_temporary_files(const fs::path& folder) {
  std::error_code error;
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    const auto pid = temporary_file_owner(name);
    if (!pid) continue;
    const bool gone = *pid == ::getpid() || (::kill(*pid, 0) != 0 && errno == ESRCH);
    if (gone) ::unlink(entry->path().c_str());
  }
}

std::optional<std::string> read_text_file(const fs::path& path) {
  auto file = read_whole_file(path);
  if (!file) return std::nullopt;
  return std::string(file->text());
}

std::vector<Task> load_tasks(const fs::path& data_dir) {
  return load_list<Task>(data_dir, "tasks.json", task_form, false);
}
std::vector<Idea> load_ideas(const fs::path& data_dir) {
  return load_list<Idea>(data_dir, "ideas.json", idea_form, false);
}
std::vector<Task> load_tasks_checking_form(const fs::path& data_dir) {
  return load_list<Task>(data_dir, "tasks.json", task_form, true);
}
std::vector<Idea> load_ideas_checking_form(const fs::path& data_dir) {
  return load_list<Idea>(data_dir, "ideas.json", idea_form, true);
}
Status save_tasks(const fs::path& data_dir, const std::vector<Task>& tasks) {
  return save_list<Task>(data_dir, "tasks.json", tasks, write_task_list);
}
Status save_ideas(const fs::path& data_dir, const std::vector<Idea>& ideas) {
  return save_list<Idea>(data_dir, "ideas.json", ideas, write_idea_list);
}
bool tasks_file_is_empty(const fs::path& data_dir) {
  return list_file_is_empty<Task>(data_dir, "tasks.json", task_form);
}
bool ideas_file_is_empty(const fs::path& data_dir) {
  return list_file_is_empty<Idea>(data_dir, "ideas.json", idea_form);
}
std::optional<bool> saved_tasks_file_is_empty(const fs::path& data_dir) {
  return saved_list_is_empty(data_dir, "tasks.json");
}
std::optional<bool> saved_ideas_file_is_empty(const fs::path& data_dir) {
  return saved_list_is_empty(data_dir, "ideas.json");
}
Result<bool> copy_saved_tasks_file(const fs::path& data_dir, const fs::path& target, std::optional<unsigned> mode) {
  return copy_saved_list(data_dir, "tasks.json", target, mode);
}
Result<bool> copy_saved_ideas_file(const fs::path& data_dir, const fs::path& target, std::optional<unsigned> mode) {
  return copy_saved_list(data_dir, "ideas.json", target, mode);
}

std::optional<PanelPosition> load_panel_position(const fs::path& data_dir) {
  const auto text = read_text_file(panel_position_path(data_dir));
  if (!text) return std::nullopt;
  auto position = read_json_text<PanelPosition>(*text, [](JsonReader& r) {
    PanelPosition pair;
    r.begin_array();
    if (!r.next_element()) r.fail("invalid length 0, expected a tuple of size 2");
    pair.x = r.read_i32();
    if (!r.next_element()) r.fail("invalid length 1, expected a tuple of size 2");
    pair.y = r.read_i32();
    r.end_array();
    return pair;
  });
  if (!position) return std::nullopt;
  const auto on_screen = [](std::int32_t v) { return v >= 0 && v <= 9999; };
  if (!on_screen(position.value().x) || !on_screen(position.value().y)) return std::nullopt;
  return position.value();
}

Status save_panel_position(const fs::path& data_dir, std::int32_t x, std::int32_t y) {
  std::string text;
  JsonWriter(text, JsonWriter::Layout::Pretty).integer_list({x, y});
  return write_file_atomically(panel_position_path(data_dir), text);
}

}  // namespace pindle
