#pragma once
// A whole list answered from the list in the state, written a part at a time as the reader asks. The
// list stays lent to the answer between the parts: the first holder of its lock that may change it
// lets the answer write what is still wanted first, so it answers the list as it was however the list
// changes after. Other readers, another page's list among them, leave it reading.
#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "commands/dispatcher.h"
#include "records/app_state.h"
#include "records/idea.h"
#include "records/task.h"

namespace pindle {

// The element of a record: its digest from its fields, without writing its text.
ListAnswer::Element list_element(const Task& task);
ListAnswer::Element list_element(const Idea& idea);

inline void write_element(std::string& out, const Task& task) { write_task(out, task); }
inline void write_element(std::string& out, const Idea& idea) { write_idea(out, idea); }

template <class T>
class RecordListAnswer final : public ListAnswer,
                               public Guarded<std::vector<T>>::Reader,
                               public std::enable_shared_from_this<RecordListAnswer<T>> {
  using List = std::vector<T>;

 public:
  // Under `lock` of `guarded`: the list as it is now.
  static std::shared_ptr<RecordListAnswer> lend(Guarded<List>& guarded, typename Guarded<List>::Lock& lock) {
    auto answer = std::shared_ptr<RecordListAnswer>(new RecordListAnswer(guarded, *lock));
    lock.lend(std::weak_ptr<typename Guarded<List>::Reader>(answer));
    return answer;
  }

  const std::vector<Element>& elements() const override { return elements_; }
  void want_only(std::vector<bool> wanted) override { wanted_ = std::move(wanted); }

  void write(std::size_t begin, std::size_t end,
             const std::function<void(std::size_t, std::string_view)>& take) override {
    end = std::min(end, elements_.size());
    if (!finished_.load(std::memory_order_acquire)) {
      auto lock = guarded_.read_lock();
      // Asked again under the lock: a change may have finished the answer meanwhile.
      if (!finished_.load(std::memory_order_relaxed)) {
        for (std::size_t index = begin; index < end; ++index) {
          if (!wanted(index)) continue;
          scratch_.clear();
          write_element(scratch_, (*lock)[index]);
          take(index, scratch_);
        }
        next_ = std::max(next_, end);
        return;
      }
    }
    for (; rest_at_ < rest_.size() && rest_[rest_at_].index < end; ++rest_at_) {
      const Written& written = rest_[rest_at_];
      if (written.index >= begin) take(written.index, written.json);
    }
  }

  // A change is about to come: what is still wanted of the list is written now.
  void finish(const List& list) override {
    for (std::size_t index = next_; index < elements_.size(); ++index) {
      if (!wanted(index)) continue;
      std::string json;
      write_element(json, list[index]);
      rest_.push_back(Written{index, std::move(json)});
    }
    finished_.store(true, std::memory_order_release);
  }

 private:
  struct Written {
    std::size_t index = 0;
    std::string json;
  };

  RecordListAnswer(Guarded<List>& guarded, const List& list) : guarded_(guarded) {
    elements_.reserve(list.size());
    for (const T& record : list) elements_.push_back(list_element(record));
  }

  bool wanted(std::size_t index) const { return wanted_.empty() || wanted_[index]; }

  Guarded<List>& guarded_;
  std::vector<Element> elements_;
  std::vector<bool> wanted_;            // empty: every element
  std::size_t next_ = 0;                // the first element not handed over yet
  std::atomic<bool> finished_ = false;  // set under the lock, on the thread of the change
  std::vector<Written> rest_;           // once finished: the wanted elements from next_ on
  std::size_t rest_at_ = 0;
  std::string scratch_;
};

template <class T>
CommandAnswer list_answer(Guarded<std::vector<T>>& guarded) {
  auto lock = guarded.read_lock();
  CommandAnswer answered;
  answered.list = RecordListAnswer<T>::lend(guarded, lock);
  return answered;
}

}  // namespace pindle
