/*
 * Turns command results into JSON text, with one write_answer overload per result type, and builds
 * the rejected and the valueless answers. The overloads append to `out` without clearing it, so
 * one can write a part of a larger text, as the size overload does with its two floats.
 */
#include "commands/answer.h"

#include <cmath>

#include "records/json_reader.h"

namespace pindle {

CommandAnswer reject(std::string_view error_text) {
  CommandAnswer rejected;
  rejected.resolved = false;
  append_json_string(rejected.json, error_text);
  return rejected;
}

CommandAnswer answer(const Status& status) {
  if (!status) return reject(status.error());
  CommandAnswer resolved;
  resolved.json = "null";
  return resolved;
}

void write_float(std::string& out, double number) {
  // JSON has no notation for NaN or infinity, so null keeps the answer parsable.
  if (!std::isfinite(number)) {
    out += "null";
    return;
  }
  out += format_json_float(number);
}

void write_answer(std::string& out, const Task& task) { write_task(out, task); }
void write_answer(std::string& out, const Step& step) { write_step(out, step); }
void write_answer(std::string& out, TaskStatus status) { write_status(out, status); }
void write_answer(std::string& out, const Idea& idea) { write_idea(out, idea); }
void write_answer(std::string& out, const AppSettings& settings) { out += write_app_settings(settings); }
void write_answer(std::string& out, const std::string& text) { append_json_string(out, text); }
void write_answer(std::string& out, bool flag) { out += flag ? "true" : "false"; }

void write_answer(std::string& out, const LogicalSize& size) {
  out += '[';
  write_float(out, size.width);
  out += ',';
  write_float(out, size.height);
  out += ']';
}

// Borrows the pair form of a size: x 12.5 and y 3 give [12.5,3.0].
void write_answer(std::string& out, const LogicalPoint& point) { write_answer(out, LogicalSize{point.x, point.y}); }

}  // namespace pindle
