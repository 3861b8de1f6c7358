#include "records/log.h"

#include <gtest/gtest.h>

#include <regex>

#include "records/utc_time.h"

namespace pindle {
namespace {

// The stamp the line carries must be a UTC reading taken during the call.
void expect_line(const std::string& line, const std::string& level, const std::string& message, UtcTime before,
                 UtcTime after) {
  std::smatch match;
  ASSERT_TRUE(std::regex_match(line, match,
                               std::regex(R"(\[(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)\] \[)" + level + R"(\] ([\s\S]*)\n)")))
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
  const std::pair<const char*, const char*> cases[] = {{"", ""}, {"备份完成", "备份完成"}, {"a\nb", "a\nb"}};
  for (const auto& [message, written] : cases) {
    const UtcTime before = utc_now();
    testing::internal::CaptureStdout();
    log_info(message);
    const std::string line = testing::internal::GetCapturedStdout();
    expect_line(line, "INFO", written, before, utc_now());
  }
  ::unsetenv("TZ");
  ::tzset();
}

TEST(Log, ErrorGoesToStandardError) {
  const UtcTime before = utc_now();
  testing::internal::CaptureStderr();
  log_error("写入备份文件失败: x");
  const std::string line = testing::internal::GetCapturedStderr();
  expect_line(line, "ERROR", "写入备份文件失败: x", before, utc_now());
}

}  // namespace
}  // namespace pindle
