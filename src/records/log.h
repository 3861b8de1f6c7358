#pragma once
// The console: one time-stamped line "[%Y-%m-%d %H:%M:%S] [INFO] message" (UTC) for the log, and the
// plain lines of the commands and the shell. Each goes whole to standard output or standard error, or
// to the sink that a test puts in their place.
#include <string_view>

namespace pindle {

enum class ConsoleStream { out, err };

class ConsoleSink {
 public:
  virtual ~ConsoleSink() = default;
  // One line, without its final newline. Called from any thread.
  virtual void write_line(ConsoleStream stream, std::string_view line) = 0;
};

// Standard output and standard error, flushed after each line. A stream that is closed or refuses the
// write drops the line.
ConsoleSink& standard_console();

// The console lines go to `sink` from now on; answers the sink they went to until now, to be put back.
ConsoleSink& set_console_sink(ConsoleSink& sink);

// One line to the console's sink as it is now.
void write_console_line(ConsoleStream stream, std::string_view line);

void log_info(std::string_view message);   // standard output
void log_error(std::string_view message);  // standard error

}  // namespace pindle
