#include "log.h"

#include <fmt/format.h>

#include <cstdio>

#include "utc_time.h"

namespace pindle {

namespace {

// One fwrite per line: the stream's own lock keeps lines of two threads apart. A stream that is
// closed or refuses the write drops the line.
void write_line(std::FILE* stream, std::string_view level, std::string_view message) {
  const std::string line =
      fmt::format("[{}] [{}] {}\n", format_utc_time(utc_now(), "%Y-%m-%d %H:%M:%S"), level, message);
  std::fwrite(line.data(), 1, line.size(), stream);
  std::fflush(stream);
}

}  // namespace

void log_info(std::string_view message) { write_line(stdout, "INFO", message); }
void log_error(std::string_view message) { write_line(stderr, "ERROR", message); }

}  // namespace pindle
