/*
 * Passes pieces to one writer thread through a single slot, next_, swapping buffers instead of
 * copying text. mutex_ guards the slot and its two flags but is not held during the thread's file
 * write; mode_ is touched only on the caller's side.
 */
#include "background_writes.h"

#include <system_error>
#include <utility>

namespace pindle {

void BackgroundWrites::start(std::size_t capacity) {
  // Two more buffers: the one waiting for the thread and the one it writes. Reserved here, so the
  // formatter never grows one that comes back to it.
  next_.reserve(capacity);
  std::string spare;
  spare.reserve(capacity);
  try {
    thread_ = std::thread(&BackgroundWrites::write_pieces, this, std::move(spare));
    mode_ = Mode::Thread;
  } catch (const std::system_error&) {
    mode_ = Mode::Here;
  }
}

void BackgroundWrites::hand_over(std::string& piece) {
  if (mode_ == Mode::NotStarted) start(piece.capacity());
  if (mode_ == Mode::Here) {
    file_.write(piece);
    piece.clear();
    return;
  }
  std::unique_lock lock(mutex_);
  // At most two pieces are outstanding, one in the slot and one being written; the swap gives back
  // a cleared buffer.
  changed_.wait(lock, [&] { return !next_waiting_; });
  std::swap(next_, piece);
  next_waiting_ = true;
  changed_.notify_all();
}

void BackgroundWrites::finish(std::string& last) {
  if (mode_ == Mode::NotStarted) mode_ = Mode::Here;
  hand_over(last);
  stop();
}

void BackgroundWrites::stop() {
  // finish() leaves Here, so the destructor's call returns without a second join.
  if (mode_ != Mode::Thread) return;
  {
    std::lock_guard lock(mutex_);
    last_handed_over_ = true;
  }
  changed_.notify_all();
  thread_.join();
  mode_ = Mode::Here;
}

void BackgroundWrites::write_pieces(std::string spare) {
  std::unique_lock lock(mutex_);
  while (true) {
    changed_.wait(lock, [&] { return next_waiting_ || last_handed_over_; });
    // A waiting piece goes before the end flag, so the last one is written before the thread
    // leaves.
    if (!next_waiting_) return;
    std::swap(next_, spare);
    next_waiting_ = false;
    changed_.notify_all();
    lock.unlock();
    file_.write(spare);
    spare.clear();
    lock.lock();
  }
}

}  // namespace pindle
