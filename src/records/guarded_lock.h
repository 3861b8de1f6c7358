#pragma once
// Guarded<T>::Lock, kept apart so app_state.h reads as the list of members.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

namespace pindle {

template <class T>
class Guarded<T>::Lock {
 public:
  Lock(Guarded& owner, bool reading) : owner_(&owner), guard_(owner.mutex_), exceptions_(std::uncaught_exceptions()) {
    owner.filled_.wait(guard_, [&] { return !owner.pending_; });
    if (owner_->poisoned_) {
      std::fputs("fatal: a lock of the application state was poisoned by an earlier failure\n", stderr);
      std::abort();
    }
    if (!reading) {
      for (const auto& lent : std::exchange(owner.readers_, {})) {
        if (const auto reader = lent.lock()) reader->finish(owner.value_);
      }
    }
  }
  ~Lock() {
    if (std::uncaught_exceptions() > exceptions_) owner_->poisoned_ = true;
  }
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;

  T& operator*() { return owner_->value_; }
  T* operator->() { return &owner_->value_; }

  // Lends the value, as it is now, to `reader` until the next lock that may change it. A reader that
  // is gone is simply not asked.
  void lend(std::weak_ptr<Reader> reader) {
    std::erase_if(owner_->readers_, [](const auto& lent) { return lent.expired(); });
    owner_->readers_.push_back(std::move(reader));
  }

 private:
  Guarded* owner_;
  std::unique_lock<std::mutex> guard_;
  int exceptions_;
};

template <class T>
typename Guarded<T>::Lock Guarded<T>::lock() {
  return Lock(*this, false);
}

template <class T>
typename Guarded<T>::Lock Guarded<T>::read_lock() {
  return Lock(*this, true);
}

template <class T>
void Guarded<T>::mark_pending() {
  std::lock_guard guard(mutex_);
  pending_ = true;
}

template <class T>
void Guarded<T>::fill(T value) {
  {
    std::lock_guard guard(mutex_);
    value_ = std::move(value);
    pending_ = false;
  }
  filled_.notify_all();
}

}  // namespace pindle
