// One program per data folder: the lock file, the bus name and what a start does when it finds the
// lock held.
#include "shell/single_instance.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>
#include <regex>
#include <thread>

#include "support/console_recorder.h"
#include "support/data_folder.h"

namespace pindle::testing {
namespace {

using namespace std::chrono_literals;
using Answer = InstanceBus::Answer;

// Held by another process until `free_after` more tries have failed.
struct ScriptedLock : InstanceLock {
  int free_after = -1;  // never
  int tries = 0;
  bool try_hold() override {
    ++tries;
    return free_after >= 0 && tries > free_after;
  }
};

// Answers from a script; each wait for the owner runs `on_wait` (the holder starting or ending meanwhile).
struct ScriptedBus : InstanceBus {
  std::deque<Answer> answers;
  int asked = 0;
  int waits = 0;
  std::function<void()> on_wait = [] {};
  Answer ask_to_show_panel(std::chrono::milliseconds) override {
    ++asked;
    if (answers.empty()) return Answer::nobody;
    Answer answer = answers.front();
    answers.pop_front();
    return answer;
  }
  void wait_for_owner(std::chrono::milliseconds timeout) override {
    ++waits;
    on_wait();
    if (answers.empty()) std::this_thread::sleep_for(timeout);  // nobody comes: the whole wait passes
  }
  void serve() override {}
  void on_show_panel(std::function<void()>) override {}
};

TEST(ClaimInstance, WhatAStartDoesByWhoHoldsTheLockAndWhatTheBusAnswers) {
  struct Case {
    const char* what;
    int free_after;
    std::deque<Answer> answers;
    bool with_bus;
    InstanceClaim expected;
  };
  const std::vector<Case> cases{
      {"the lock is free", 0, {}, true, InstanceClaim::first},
      {"the holder shows its panel", -1, {Answer::shown}, true, InstanceClaim::panel_shown},
      {"no session bus", -1, {}, false, InstanceClaim::panel_not_shown},
      {"the holder is not yet on the bus, then is",
       -1,
       {Answer::nobody, Answer::shown},
       true,
       InstanceClaim::panel_shown},
      {"the holder never gets on the bus", -1, {}, true, InstanceClaim::panel_not_shown},
      {"the holder cannot answer", -1, {Answer::failed}, true, InstanceClaim::panel_not_shown},
      {"the holder ended while it was asked", 1, {Answer::failed}, true, InstanceClaim::first},
  };
  for (const auto& c : cases) {
    ScriptedLock lock;
    lock.free_after = c.free_after;
    ScriptedBus bus;
    bus.answers = c.answers;
    EXPECT_EQ(claim_instance(lock, c.with_bus ? &bus : nullptr, 30ms), c.expected) << c.what;
  }
}

TEST(ClaimInstance, AHolderThatEndsBeforeItGetsOnTheBusLeavesTheLockToTheWaitingStart) {
  ScriptedLock lock;
  ScriptedBus bus;
  bus.on_wait = [&] { lock.free_after = lock.tries; };  // it ends while the start waits for it
  EXPECT_EQ(claim_instance(lock, &bus, 30ms), InstanceClaim::first);
  EXPECT_EQ(bus.asked, 1);
  EXPECT_EQ(bus.waits, 1);
}

class InstanceLockFile : public DataFolderTest {};

TEST_F(InstanceLockFile, IsMadeInAMissingFolderAndHeldAgainstEveryOtherOpening) {
  auto first = open_instance_lock(data_dir() / "deeper");
  EXPECT_TRUE(first->try_hold());
  EXPECT_TRUE(std::filesystem::exists(data_dir() / "deeper" / "instance.lock"));
  EXPECT_TRUE(first->try_hold()) << "held already";
  // Another opening of the file stands for another process: flock locks belong to the opening.
  auto second = open_instance_lock(data_dir() / "deeper");
  EXPECT_FALSE(second->try_hold());
}

TEST_F(InstanceLockFile, AFolderThatCannotBeMadeStartsUnguardedWithALine) {
  write("in-the-way", "a file where the folder should be");
  ConsoleRecorder console;
  auto lock = open_instance_lock(data_dir() / "in-the-way" / "pindle");
  EXPECT_TRUE(lock->try_hold());
  EXPECT_THAT(log_messages(console.take_err()),
              ::testing::ElementsAre(::testing::StartsWith("ERROR 锁定数据文件夹失败，不再防止第二个程序: ")));
}

TEST_F(InstanceLockFile, BusNameIsOnePerFolderHoweverItIsWritten) {
  std::filesystem::create_directories(data_dir() / "a");
  std::filesystem::create_directories(data_dir() / "b");
  std::filesystem::create_directory_symlink(data_dir() / "a", data_dir() / "link");
  const std::string name = instance_bus_name(data_dir() / "a");
  EXPECT_EQ(instance_bus_name(data_dir() / "b" / ".." / "a"), name);
  EXPECT_EQ(instance_bus_name(data_dir() / "link"), name);
  EXPECT_NE(instance_bus_name(data_dir() / "b"), name);
  // A well-formed bus name: dot-separated elements of letters, digits and '_', none starting with a digit.
  EXPECT_TRUE(std::regex_match(name, std::regex(R"([A-Za-z_][A-Za-z0-9_]*(\.[A-Za-z_][A-Za-z0-9_]*)+)"))) << name;
  EXPECT_LE(name.size(), 255u);
}

}  // namespace
}  // namespace pindle::testing
