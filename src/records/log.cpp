/*
 * Sends console lines to one process-wide sink, held in an atomic pointer so that it can be
 * exchanged while other threads write. Log messages get a UTC time and a level, then take the same
 * path as plain lines. An exchange does not wait for writes under way, so a replaced sink must
 * outlive them.
 */
#include "log.h"

#include <fmt/format.h>

#include <atomic>
#include <cstdio>

#include "utc_time.h"

namespace pindle {

namespace {

class StandardConsole final : public ConsoleSink {
 public:
  // Under the stream's lock: the lines of two threads stay apart.
  void write_line(ConsoleStream stream, std::string_view line) override {
    std::FILE* file = stream == ConsoleStream::out ? stdout : stderr;
    flockfile(file);
    std::fwrite(line.data(), 1, line.size(), file);
    std::fputc('\n', file);
    std::fflush(file);
    funlockfile(file);
  }
};

std::atomic<ConsoleSink*>& current_sink() {
  // Built on first use, so logging works even during static initialisation.
  static std::atomic<ConsoleSink*> sink{&standard_console()};
  return sink;
}

void write_log_line(ConsoleStream stream, std::string_view level, std::string_view message) {
  write_console_line(stream,
                     fmt::format("[{}] [{}] {}", format_utc_time(utc_now(), "%Y-%m-%d %H:%M:%S"), level, message));
}

}  // namespace

ConsoleSink& standard_console() {
  static StandardConsole console;
  return console;
}

ConsoleSink& set_console_sink(ConsoleSink& sink) { return *current_sink().exchange(&sink); }

void write_console_line(ConsoleStream stream, std::string_view line) {
  current_sink().load()->write_line(stream, line);
}

void log_info(std::string_view message) { write_log_line(ConsoleStream::out, "INFO", message); }
void log_error(std::string_view message) { write_log_line(ConsoleStream::err, "ERROR", message); }

}  // namespace pindle
