// A whole list's answer: digests made from the records' fields, the list as it was when asked however
// it changes while it is read, and after a change only the changed record written again.
#include "commands/list_answer.h"

#include <gtest/gtest.h>

#include <functional>

#include "command_fixture.h"
#include "records/json_writer.h"

namespace pindle::testing {
namespace {

class ListAnswers : public CommandTest {
 protected:
  void fill(int count) {
    auto tasks = state.tasks.lock();
    tasks->clear();
    for (int i = 0; i < count; ++i) {
      tasks->push_back(fixed_task("t" + std::to_string(i), "任务 " + std::to_string(i),
                                  {StepStatus::Pending, StepStatus::Completed, StepStatus::Pending}));
    }
  }

  std::shared_ptr<ListAnswer> get_tasks_answer() {
    CommandContext context{state, *shell};
    auto answer = dispatch_command(context, CommandRequest{"get_tasks", JsonValue::object(), "panel"});
    return answer ? answer->list : nullptr;
  }

  // The elements `list` writes from `begin` to `end`, as one array's text.
  static std::string written(ListAnswer& list, std::size_t begin, std::size_t end, std::size_t* count = nullptr) {
    std::string text;
    list.write(begin, end, [&](std::size_t, std::string_view json) {
      if (!text.empty()) text += ',';
      text += json;
      if (count) ++*count;
    });
    return text;
  }
};

template <class Record>
std::string text_of(const Record& record) {
  std::string text;
  write_element(text, record);
  return text;
}

template <class Record>
using Changes = std::vector<std::pair<const char*, std::function<void(Record&)>>>;

// Each change gives another text, and so must give another digest; a copy gives the same.
template <class Record>
void expect_digests_follow(const Record& base, const Changes<Record>& changes) {
  EXPECT_EQ(list_element(Record(base)).digest, list_element(base).digest);
  for (const auto& [name, change] : changes) {
    Record changed = base;
    change(changed);
    ASSERT_NE(text_of(changed), text_of(base)) << name;
    EXPECT_NE(list_element(changed).digest, list_element(base).digest) << name;
  }
}

TEST_F(ListAnswers, EveryFieldOfATaskCountsInItsDigest) {
  const Task base = fixed_task("t1", "title", {StepStatus::Pending});
  const Changes<Task> changes = {
      {"id", [](Task& t) { t.id = "t2"; }},
      {"title", [](Task& t) { t.title = "titl"; }},
      {"title into description", [](Task& t) { t.title = "titl", t.description = "e"; }},
      {"a step more", [](Task& t) { t.steps.push_back(t.steps[0]); }},
      {"no step", [](Task& t) { t.steps.clear(); }},
      {"status", [](Task& t) { t.status = TaskStatus::Completed; }},
      {"created_at", [](Task& t) { t.created_at.seconds += 1; }},
      {"updated_at", [](Task& t) { t.updated_at.nanos += 1; }},
      {"start_time", [](Task& t) { t.start_time = "2025-01-02T09:00"; }},
      {"end_time", [](Task& t) { t.end_time = "2025-01-02T18:00"; }},
      {"description", [](Task& t) { t.description = "d"; }},
      {"notification off", [](Task& t) { t.notification_enabled = false; }},
      {"notification on", [](Task& t) { t.notification_enabled = true; }},
      {"step id", [](Task& t) { t.steps[0].id = "s9"; }},
      {"step content", [](Task& t) { t.steps[0].content = "其他"; }},
      {"step status", [](Task& t) { t.steps[0].status = StepStatus::Skipped; }},
      {"step created_at", [](Task& t) { t.steps[0].created_at.nanos = 5; }},
      {"step start_time", [](Task& t) { t.steps[0].start_time = "2025-01-01T10:00"; }},
      {"step end_time", [](Task& t) { t.steps[0].end_time = "2025-01-01T11:00"; }},
      {"step description", [](Task& t) { t.steps[0].description = "d"; }},
      {"step notification", [](Task& t) { t.steps[0].notification_enabled = false; }},
  };
  expect_digests_follow(base, changes);
}

TEST_F(ListAnswers, EveryFieldOfAnIdeaCountsInItsDigest) {
  Idea base = fixed_idea("i1", {"a.png"});
  base.tags = {"ab"};
  const Changes<Idea> changes = {
      {"id", [](Idea& i) { i.id = "i2"; }},
      {"title", [](Idea& i) { i.title = "t"; }},
      {"content", [](Idea& i) { i.content = "内容"; }},
      {"status", [](Idea& i) { i.status = IdeaStatus::Archived; }},
      {"tags split",
       [](Idea& i) {
         i.tags = {"a", "b"};
       }},
      {"tag into attachments", [](Idea& i) { i.tags.clear(), i.attachments.insert(i.attachments.begin(), "ab"); }},
      {"attachments", [](Idea& i) { i.attachments.clear(); }},
      {"created_at", [](Idea& i) { i.created_at.seconds -= 1; }},
      {"updated_at", [](Idea& i) { i.updated_at.nanos = 1; }},
  };
  expect_digests_follow(base, changes);
}

TEST_F(ListAnswers, AListChangedWhileItIsReadIsAnsweredAsItWas) {
  fill(30);
  const std::string before = call("get_tasks");
  auto answer = get_tasks_answer();
  ASSERT_EQ(answer->elements().size(), 30u);
  std::string text = written(*answer, 0, 10);
  fill(3);  // another holder of the list's lock, between two parts
  text += ',' + written(*answer, 10, 30);
  EXPECT_EQ("ok [" + text + "]", before);
  EXPECT_EQ(written(*answer, 30, 30), "");
}

// The list is written once per change, into its file: the next list's digests write nothing, and it
// writes the changed task alone.
TEST_F(ListAnswers, AfterAChangeTheNextListWritesOnlyTheChangedTask) {
  fill(200);
  auto first = get_tasks_answer();
  (void)written(*first, 0, first->elements().size());  // the page has read it
  const std::uint64_t before = records_written();
  ASSERT_TRUE(call("update_step_status", R"({"taskId":"t7","stepId":"s1","status":"Completed"})").starts_with("ok"));
  EXPECT_EQ(records_written() - before, 200u) << "the file";
  auto next = get_tasks_answer();

  // What the program does with a page that holds the first list: only the elements it lacks.
  std::vector<bool> wanted;
  for (const auto& element : next->elements()) {
    wanted.push_back(std::none_of(first->elements().begin(), first->elements().end(),
                                  [&](const ListAnswer::Element& kept) { return kept.digest == element.digest; }));
  }
  next->want_only(wanted);
  std::size_t count = 0;
  const std::string text = written(*next, 0, next->elements().size(), &count);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(records_written() - before, 201u) << "the file and the changed task";
  EXPECT_EQ(text, text_of(state.tasks.lock()->at(7)));
}

}  // namespace
}  // namespace pindle::testing
