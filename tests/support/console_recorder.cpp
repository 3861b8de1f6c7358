/*
 * Collects console lines in one list per stream, both under the same mutex, so code under test may
 * write from other threads while the test takes lines. Taking a list also empties it. A separate
 * helper reduces log lines to level and message.
 */
#include "support/console_recorder.h"

#include <utility>

namespace pindle::testing {

void ConsoleRecorder::write_line(ConsoleStream stream, std::string_view line) {
  std::lock_guard guard(mutex_);
  (stream == ConsoleStream::out ? out_ : err_).emplace_back(line);
}

std::vector<std::string> ConsoleRecorder::take_out() {
  std::lock_guard guard(mutex_);
  return std::exchange(out_, {});
}

std::vector<std::string> ConsoleRecorder::take_err() {
  std::lock_guard guard(mutex_);
  return std::exchange(err_, {});
}

std::vector<std::string> log_messages(const std::vector<std::string>& lines) {
  std::vector<std::string> messages;
  for (const std::string& line : lines) {
    // "[2025-06-30 14:25:01] [INFO] message"
    const auto level_start = line.find("] [");
    // Without a first match, npos + 3 wraps round to 2; the check below still passes the line on
    // whole.
    const auto level_end = line.find("] ", level_start + 3);
    if (level_start == std::string::npos || level_end == std::string::npos) {
      messages.push_back(line);
      continue;
    }
    messages.push_back(line.substr(level_start + 3, level_end - level_start - 3) + " " + line.substr(level_end + 2));
  }
  return messages;
}

}  // namespace pindle::testing
