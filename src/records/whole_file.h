#pragma once
// A whole file's bytes in memory of their own, for files of many megabytes (the data lists).
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string_view>

namespace pindle {

class WholeFile {
 public:
  WholeFile(WholeFile&& other) noexcept;
  WholeFile& operator=(WholeFile&&) = delete;
  WholeFile(const WholeFile&) = delete;
  WholeFile& operator=(const WholeFile&) = delete;
  ~WholeFile();

  std::string_view text() const { return {start_, size_}; }

 private:
  friend std::optional<WholeFile> read_whole_file(const std::filesystem::path& path);
  WholeFile() = default;
  bool reserve(std::size_t capacity);

  void* mapping_ = nullptr;
  std::size_t mapped_ = 0;
  char* start_ = nullptr;
  std::size_t capacity_ = 0;
  std::size_t size_ = 0;
};

// As read_text_file(): nullopt when the file is absent, unreadable or not valid UTF-8. A large file
// is read into huge pages: faulting in fresh memory 4 KiB at a time can cost more than reading and
// parsing what goes there.
std::optional<WholeFile> read_whole_file(const std::filesystem::path& path);

}  // namespace pindle
