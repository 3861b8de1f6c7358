#pragma once
// The scratch data folder every test that touches files starts from: data_dir() and the working
// directory (where attachments go) lie in a temporary folder of the test's own, removed afterwards with
// all in it. The test hands data_dir() to what it tests; the path is settled when the fixture is
// constructed, so a member of a derived fixture (an AppState) can be given it. The data folder itself
// is made only by a write into it or make_data_dir().
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>  // the tests write their files with it
#include <string>
#include <string_view>
#include <vector>

namespace pindle::testing {

class DataFolderTest : public ::testing::Test {
 protected:
  DataFolderTest();
  void SetUp() override;
  void TearDown() override;

 public:
  std::filesystem::path root() const { return root_; }
  std::filesystem::path data_dir() const { return root_ / "data" / "pindle"; }
  std::filesystem::path work_dir() const { return root_ / "work"; }
  std::filesystem::path backups() const { return data_dir() / "backups"; }
  void make_data_dir() const;

  // Paths are relative to the data folder; missing parent folders are created.
  void write(const std::filesystem::path& relative, std::string_view bytes) const;
  std::string read(const std::filesystem::path& relative) const;
  bool exists(const std::filesystem::path& relative) const;
  // A folder that holds a file, so nothing can be renamed over it.
  void block_with_folder(const std::filesystem::path& relative) const;
  // File names in the data folder, and in the backups folder (none while it is missing), sorted.
  std::vector<std::string> entries() const;
  std::vector<std::string> backup_names() const;

  // Any file's whole bytes; empty when it cannot be read.
  static std::string read_file(const std::filesystem::path& path);

 private:
  std::filesystem::path root_;
  std::filesystem::path previous_dir_;
};

}  // namespace pindle::testing
