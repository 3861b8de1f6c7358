#include "json_writer.h"

#include <fmt/format.h>

namespace pindle {

void JsonWriter::open(char bracket) {
  out_ += bracket;
  ++depth_;
  empty_.push_back(true);
}

void JsonWriter::close(char bracket) {
  --depth_;
  if (!empty_.back()) new_line();
  empty_.pop_back();
  out_ += bracket;
}

void JsonWriter::new_line() {
  if (!pretty_) return;
  out_ += '\n';
  out_.append(static_cast<std::size_t>(depth_) * 2, ' ');
}

void JsonWriter::element() {
  if (spill_ && out_.size() >= spill_size) {
    spill_(out_);
    out_.clear();
  }
  if (!empty_.back()) {
    if (cuts_ != nullptr && depth_ == 1 && out_.size() - last_cut_ >= cut_every_) {
      last_cut_ = out_.size();
      cuts_->push_back(last_cut_);
    }
    out_ += ',';
  }
  empty_.back() = false;
  new_line();
}

void JsonWriter::key(std::string_view name) {
  element();
  out_ += '"';
  out_ += name;
  out_ += pretty_ ? "\": " : "\":";
}

void JsonWriter::integer(std::int64_t value) { fmt::format_to(std::back_inserter(out_), "{}", value); }

void JsonWriter::string_list(const std::vector<std::string>& texts) {
  begin_array();
  for (const auto& text : texts) {
    element();
    string(text);
  }
  end_array();
}

void JsonWriter::integer_list(const std::vector<std::int32_t>& values) {
  begin_array();
  for (const auto value : values) {
    element();
    integer(value);
  }
  end_array();
}

}  // namespace pindle
