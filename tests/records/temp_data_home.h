/*
 * Gives each test its own directory under /tmp and points XDG_DATA_HOME at it, so that data files
 * of different tests stay apart. write() creates data_dir() when needed, while read() and
 * entries() only look into it.
 */
#pragma once
// A fresh $XDG_DATA_HOME for one test, removed afterwards; the data folder is not created.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

class TempDataHome : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so this must be a writable array.
    char pattern[] = "/tmp/pindle-test-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    root_ = pattern;
    ::setenv("XDG_DATA_HOME", root_.c_str(), 1);
  }
  void TearDown() override {
    // A test may have taken the directory's rights away, and remove_all needs them to list and
    // delete.
    std::filesystem::permissions(root_, std::filesystem::perms::owner_all);
    std::filesystem::remove_all(root_);
  }

  std::filesystem::path data_dir() const { return root_ / "pindle"; }
  void make_data_dir() const { std::filesystem::create_directories(data_dir()); }

  void write(const std::string& name, const std::string& bytes) const {
    make_data_dir();
    std::ofstream(data_dir() / name, std::ios::binary) << bytes;
  }
  std::string read(const std::string& name) const {
    std::ifstream in(data_dir() / name, std::ios::binary);
    std::ostringstream text;
    // A missing file leaves the text empty, just as an empty file does.
    text << in.rdbuf();
    return text.str();
  }
  // Names in the data folder, sorted.
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(data_dir())) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::filesystem::path root_;
};
