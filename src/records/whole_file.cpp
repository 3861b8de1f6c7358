/*
 * Reads a file into an anonymous private mapping and hands it out once its text has passed the
 * UTF-8 check. read_whole_file() sizes the buffer from fstat, reads until end of file and has
 * reserve() move the bytes to a larger mapping when the buffer fills. The WholeFile owns the
 * mapping and unmaps it when destroyed.
 */
#include "whole_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>

#include "file_path.h"
#include "huge_pages.h"
#include "utf8.h"

namespace pindle {
namespace {

constexpr std::size_t small_page = 4096;

// round_up(5000, 4096) is 8192; a multiple of `unit` stays as it is.
std::size_t round_up(std::size_t value, std::size_t unit) { return (value + unit - 1) / unit * unit; }

}  // namespace

// The bytes stay where they are, so views from text() outlive the move; the emptied source unmaps
// nothing.
WholeFile::WholeFile(WholeFile&& other) noexcept
    : mapping_(std::exchange(other.mapping_, nullptr)),
      mapped_(std::exchange(other.mapped_, 0)),
      start_(std::exchange(other.start_, nullptr)),
      capacity_(std::exchange(other.capacity_, 0)),
      size_(std::exchange(other.size_, 0)) {}

WholeFile::~WholeFile() {
  if (mapping_) ::munmap(mapping_, mapped_);
}

// A fresh mapping of at least `capacity` bytes holding what was read so far. A large one starts on a
// huge-page boundary, since only aligned 2 MiB spans can be huge pages.
bool WholeFile::reserve(std::size_t capacity) {
  const bool large = capacity >= huge_page_bytes;
  // The extra huge page leaves room to move the start up to a boundary: 3 MiB asks for 4 + 2 MiB.
  const std::size_t length =
      large ? round_up(capacity, huge_page_bytes) + huge_page_bytes : round_up(capacity, small_page);
  void* mapping = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping == MAP_FAILED) return false;
  char* start = static_cast<char*>(mapping);
  if (large) {
    const auto address = reinterpret_cast<std::uintptr_t>(start);
    start += round_up(address, huge_page_bytes) - address;
    advise_huge_pages(start, round_up(capacity, huge_page_bytes));
  }
  // The old bytes are copied before their mapping goes. A failed mmap has returned earlier, with
  // the old buffer untouched.
  if (size_ > 0) std::memcpy(start, start_, size_);
  if (mapping_) ::munmap(mapping_, mapped_);
  mapping_ = mapping;
  mapped_ = length;
  start_ = start;
  capacity_ = large ? round_up(capacity, huge_page_bytes) : length;
  return true;
}

std::optional<WholeFile> read_whole_file(const std::filesystem::path& path) {
  // c_str() would end at the NUL and name another file.
  if (has_nul_byte(path)) return std::nullopt;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  WholeFile file;
  struct stat info {};
  // One byte beyond the expected size, so the end is seen without growing the buffer.
  const std::size_t expected = ::fstat(fd, &info) == 0 && info.st_size > 0 ? static_cast<std::size_t>(info.st_size) : 0;
  bool read_all = file.reserve(expected + 1);
  while (read_all) {
    // Grown before the read: a read of zero bytes returns 0 and would pass for the end of the
    // file.
    if (file.size_ == file.capacity_ && !file.reserve(file.capacity_ * 2)) {
      read_all = false;
      break;
    }
    const ssize_t got = ::read(fd, file.start_ + file.size_, file.capacity_ - file.size_);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      read_all = false;
      break;
    }
    file.size_ += static_cast<std::size_t>(got);
  }
  ::close(fd);
  if (!read_all || !is_valid_utf8(file.text())) return std::nullopt;
  return file;
}

}  // namespace pindle
