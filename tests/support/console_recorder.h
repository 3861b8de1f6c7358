#pragma once
// The console's sink for tests: while a recorder lives, the lines the code under test writes are kept
// here, per stream, in place of standard output and error.
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "records/log.h"

namespace pindle::testing {

class ConsoleRecorder final : public ConsoleSink {
 public:
  ConsoleRecorder() : previous_(set_console_sink(*this)) {}
  ~ConsoleRecorder() override { set_console_sink(previous_); }
  ConsoleRecorder(const ConsoleRecorder&) = delete;
  ConsoleRecorder& operator=(const ConsoleRecorder&) = delete;

  void write_line(ConsoleStream stream, std::string_view line) override;

  // The lines of standard output (or error) since the last call, without their newlines.
  std::vector<std::string> take_out();
  std::vector<std::string> take_err();

 private:
  ConsoleSink& previous_;
  std::mutex mutex_;
  std::vector<std::string> out_;
  std::vector<std::string> err_;
};

// Log lines without their time stamps, "INFO message" and "ERROR message"; other lines as they are.
std::vector<std::string> log_messages(const std::vector<std::string>& lines);

}  // namespace pindle::testing
