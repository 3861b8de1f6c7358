/*
 * Gives each test a temporary root, made in the constructor, and keeps its work folder as the
 * process's current directory from SetUp to TearDown. A derived fixture that overrides SetUp has
 * to call this one, or relative paths resolve elsewhere. The file helpers work below the data
 * folder, and writing creates missing parents.
 */
#include "support/data_folder.h"

#include <stdlib.h>  // NOLINT(modernize-deprecated-headers): mkdtemp and setenv are POSIX's, not <cstdlib>'s

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <sstream>
#include <system_error>

namespace pindle::testing {

namespace fs = std::filesystem;

namespace {

fs::path make_temporary_folder() {
  std::string pattern = (fs::temp_directory_path() / "pindle-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so pattern then holds the real folder name.
  if (mkdtemp(pattern.data()) == nullptr)
    throw fs::filesystem_error("mkdtemp", pattern, {errno, std::generic_category()});
  return pattern;
}

std::vector<std::string> sorted_names(const fs::path& folder) {
  std::vector<std::string> names;
  if (!fs::exists(folder)) return names;
  // directory_iterator promises no order; sorting lets tests compare whole lists.
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

// A failure here is thrown, which fails the test before it runs.
DataFolderTest::DataFolderTest() : root_(make_temporary_folder()) {}

void DataFolderTest::SetUp() {
  fs::create_directories(work_dir());
  previous_dir_ = fs::current_path();
  fs::current_path(work_dir());
}

void DataFolderTest::TearDown() {
  // The path is empty if SetUp failed before storing it. Going back comes before the removal, so
  // the process is not left in a deleted folder.
  if (!previous_dir_.empty()) fs::current_path(previous_dir_);
  if (root_.empty()) return;
  // A test may leave a folder it could no longer enter.
  std::error_code ignored;
  fs::permissions(root_, fs::perms::owner_all, ignored);
  fs::remove_all(root_, ignored);
}

void DataFolderTest::make_data_dir() const { fs::create_directories(data_dir()); }

void DataFolderTest::write(const fs::path& relative, std::string_view bytes) const {
  const fs::path path = data_dir() / relative;
  fs::create_directories(path.parent_path());
  // The unnamed stream closes at the end of this statement, so a read straight afterwards sees the
  // bytes.
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string DataFolderTest::read(const fs::path& relative) const { return read_file(data_dir() / relative); }

bool DataFolderTest::exists(const fs::path& relative) const { return fs::exists(data_dir() / relative); }

void DataFolderTest::block_with_folder(const fs::path& relative) const { write(relative / "keep", "x"); }

std::vector<std::string> DataFolderTest::entries() const { return sorted_names(data_dir()); }

std::vector<std::string> DataFolderTest::backup_names() const { return sorted_names(backups()); }

std::string DataFolderTest::read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace pindle::testing
