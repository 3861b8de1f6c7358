#include "shell/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include <fmt/format.h>

#include "records/data_files.h"
#include "records/log.h"

namespace pindle {
namespace {

void unguarded(const std::string& reason) { log_error("锁定数据文件夹失败，不再防止第二个程序: " + reason); }

class FileLock final : public InstanceLock {
 public:
  explicit FileLock(int fd) : fd_(fd) {}
  // Never closed: closing any descriptor of the file would let go of the lock.
  ~FileLock() override = default;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  bool try_hold() override {
    if (held_) return true;
    int done = 0;
    do {
      done = ::flock(fd_, LOCK_EX | LOCK_NB);
    } while (done != 0 && errno == EINTR);
    if (done == 0 || errno != EWOULDBLOCK) {
      // A file system without locks must not keep the program from starting.
      if (done != 0) unguarded(io_error_text(errno));
      held_ = true;
    }
    return held_;
  }

 private:
  int fd_;
  bool held_ = false;
};

// Without a lock file the program still starts; nothing keeps a second one out.
class NoLock final : public InstanceLock {
 public:
  bool try_hold() override { return true; }
};

std::uint64_t fnv1a(std::string_view text) {
  std::uint64_t hash = 14695981039346656037ULL;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 1099511628211ULL;
  }
  return hash;
}

}  // namespace

std::unique_ptr<InstanceLock> open_instance_lock(const std::filesystem::path& data_dir) {
  std::error_code made;
  std::filesystem::create_directories(data_dir, made);
  if (made) {
    unguarded(fmt::format("{}: {}", data_dir.string(), made.message()));
    return std::make_unique<NoLock>();
  }
  const auto path = data_dir / "instance.lock";
  // Close-on-exec: a child that outlived the program (a web process) would hold the lock on.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    unguarded(fmt::format("{}: {}", path.string(), io_error_text(errno)));
    return std::make_unique<NoLock>();
  }
  return std::make_unique<FileLock>(fd);
}

std::string instance_bus_name(const std::filesystem::path& data_dir) {
  std::error_code failed;
  auto folder = std::filesystem::weakly_canonical(std::filesystem::absolute(data_dir, failed), failed);
  if (failed) folder = data_dir;
  return fmt::format("com.vexa9.pindle.folder_{:016x}", fnv1a(folder.string()));
}

InstanceClaim claim_instance(InstanceLock& lock, InstanceBus* bus, std::chrono::milliseconds patience) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + patience;
  const auto left = [&] { return std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()); };
  for (;;) {
    if (lock.try_hold()) return InstanceClaim::first;
    if (!bus || left().count() <= 0) return InstanceClaim::panel_not_shown;
    switch (bus->ask_to_show_panel(left())) {
      case InstanceBus::Answer::shown: return InstanceClaim::panel_shown;
      case InstanceBus::Answer::failed:
        // The holder ended while it was asked: the lock is free now. Otherwise it cannot answer.
        return lock.try_hold() ? InstanceClaim::first : InstanceClaim::panel_not_shown;
      case InstanceBus::Answer::nobody:
        // Started, and not yet on the bus; or ended before it got there, which frees the lock.
        bus->wait_for_owner(left());
        break;
    }
  }
}

std::string already_running_line(InstanceClaim claim, const std::filesystem::path& data_dir) {
  if (claim == InstanceClaim::panel_shown) {
    return fmt::format("岚札已在运行，已打开它的面板（数据文件夹 {}）", data_dir.string());
  }
  return fmt::format("岚札已在运行（数据文件夹 {}），未能打开它的面板", data_dir.string());
}

}  // namespace pindle
