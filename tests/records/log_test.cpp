#include "records/log.h"

#include <gtest/gtest.h>

#include <regex>

#include "records/utc_time.h"
#include "support/console_recorder.h"

namespace pindle {
namespace {

using Lines = std::vector<std::string>;

// The stamp the line carries must be a UTC reading taken during the call.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the line, then what it must hold, in reading order
void expect_line(const std::string& line, const std::string& level, const std::string& message, UtcTime before,
                 UtcTime after) {
  std::smatch match;
  ASSERT_TRUE(std::regex_match(line, match,
                               std::regex(R"(\[(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)\] \[)" + level + R"(\] ([\s\S]*))")))
      << line;
  const std::string stamp = match[1];
  EXPECT_TRUE(stamp == format_utc_time(before, "%Y-%m-%d %H:%M:%S") ||
              stamp == format_utc_time(after, "%Y-%m-%d %H:%M:%S"))
      << stamp;
  EXPECT_EQ(match[2], message);
}

TEST(Log, InfoGoesToStandardOutputInUtc) {
  ::setenv("TZ", "CST-8", 1);
  ::tzset();
  testing::ConsoleRecorder console;
  for (const char* message : {"", "备份完成", "a\nb"}) {
    const UtcTime before = utc_now();
    log_info(message);
    const Lines out = console.take_out();
    ASSERT_EQ(out.size(), 1u) << message;
    expect_line(out[0], "INFO", message, before, utc_now());
  }
  EXPECT_TRUE(console.take_err().empty());
  ::unsetenv("TZ");
  ::tzset();
}

TEST(Log, ErrorGoesToStandardError) {
  testing::ConsoleRecorder console;
  const UtcTime before = utc_now();
  log_error("写入备份文件失败: x");
  const Lines err = console.take_err();
  ASSERT_EQ(err.size(), 1u);
  expect_line(err[0], "ERROR", "写入备份文件失败: x", before, utc_now());
  EXPECT_TRUE(console.take_out().empty());
}

TEST(Log, ASinkHoldsTheConsoleUntilTheOneBeforeItIsPutBack) {
  testing::ConsoleRecorder outer;
  {
    testing::ConsoleRecorder inner;
    write_console_line(ConsoleStream::out, "to the inner one");
  }
  write_console_line(ConsoleStream::err, "to the outer one");
  EXPECT_TRUE(outer.take_out().empty());
  EXPECT_EQ(outer.take_err(), Lines{"to the outer one"});
}

// The program's own sink: whole lines on the process's standard output and error, which only a capture
// of the process's streams shows.
TEST(Log, TheStandardConsoleWritesEachLineWholeToItsStream) {
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  standard_console().write_line(ConsoleStream::out, "备份完成");
  standard_console().write_line(ConsoleStream::err, "");
  standard_console().write_line(ConsoleStream::out, "a\nb");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "\n");
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "备份完成\na\nb\n");
}

}  // namespace
}  // namespace pindle
