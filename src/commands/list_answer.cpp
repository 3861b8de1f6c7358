#include "commands/list_answer.h"

#include <xxhash.h>

#include <cstring>

namespace pindle {
namespace {

// One buffer per thread, used again for each record.
std::string& fields_buffer() {
  thread_local std::string bytes;
  return bytes;
}

// Every field of a record, each text with its length before it, in one reused buffer: records with
// the same fields give the same bytes, and a change of any field changes them.
class Fields {
 public:
  Fields() : bytes_(&fields_buffer()) { bytes_->clear(); }

  void text(std::string_view text) {
    number(static_cast<std::uint64_t>(text.size()));
    bytes_->append(text);
  }
  void number(std::uint64_t value) { bytes_->append(reinterpret_cast<const char*>(&value), sizeof value); }
  void time(const UtcTime& time) {
    number(static_cast<std::uint64_t>(time.seconds));
    number(time.nanos);
  }
  void flag(const std::optional<bool>& flag) { number(flag ? (*flag ? 2 : 1) : 0); }
  void texts(const std::vector<std::string>& texts) {
    number(texts.size());
    for (const auto& text : texts) this->text(text);
  }

  // `overhead`: the keys and marks of the JSON text, which the fields leave out.
  ListAnswer::Element element(std::size_t overhead) const {
    const XXH128_hash_t hash = XXH3_128bits(bytes_->data(), bytes_->size());
    return {{hash.high64, hash.low64}, bytes_->size() + overhead};
  }

 private:
  std::string* bytes_;
};

// About the keys and marks of a task's and a step's JSON text besides their values.
constexpr std::size_t task_overhead = 160;
constexpr std::size_t step_overhead = 130;
constexpr std::size_t idea_overhead = 120;

}  // namespace

ListAnswer::Element list_element(const Task& task) {
  Fields fields;
  fields.text(task.id.view());
  fields.text(task.title.view());
  fields.number(task.steps.size());
  for (const Step& step : task.steps) {
    fields.text(step.id.view());
    fields.text(step.content.view());
    fields.number(static_cast<std::uint64_t>(step.status));
    fields.time(step.created_at);
    fields.text(step.start_time.view());
    fields.text(step.end_time.view());
    fields.text(step.description.view());
    fields.flag(step.notification_enabled);
  }
  fields.number(static_cast<std::uint64_t>(task.status));
  fields.time(task.created_at);
  fields.time(task.updated_at);
  fields.text(task.start_time.view());
  fields.text(task.end_time.view());
  fields.text(task.description.view());
  fields.flag(task.notification_enabled);
  return fields.element(task_overhead + step_overhead * task.steps.size());
}

ListAnswer::Element list_element(const Idea& idea) {
  Fields fields;
  fields.text(idea.id.view());
  fields.text(idea.title);
  fields.text(idea.content);
  fields.number(static_cast<std::uint64_t>(idea.status));
  fields.texts(idea.tags);
  fields.texts(idea.attachments);
  fields.time(idea.created_at);
  fields.time(idea.updated_at);
  return fields.element(idea_overhead);
}

std::string answer_text(const CommandAnswer& answer) {
  if (!answer.list) return answer.json;
  std::size_t weight = 0;
  for (const auto& element : answer.list->elements()) weight += element.weight;
  std::string text;
  text.reserve(weight + 2);
  text += '[';
  answer.list->write(0, answer.list->elements().size(), [&](std::size_t index, std::string_view json) {
    if (index > 0) text += ',';
    text += json;
  });
  text += ']';
  return text;
}

}  // namespace pindle
