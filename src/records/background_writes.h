#pragma once
// The pieces of a long file, written on a thread of their own while the caller formats the next one.
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "data_files.h"

namespace pindle {

class BackgroundWrites {
 public:
  explicit BackgroundWrites(AtomicFileWriter& file) : file_(file) {}
  ~BackgroundWrites() { stop(); }
  BackgroundWrites(const BackgroundWrites&) = delete;
  BackgroundWrites& operator=(const BackgroundWrites&) = delete;

  // Takes `piece`, leaving an empty buffer of the same capacity in its place. The first piece starts
  // the thread; with no thread to be had, each piece is written here.
  void hand_over(std::string& piece);
  // Writes the last piece and returns once all of them are in the file (in the order handed over),
  // so the caller can commit it. A file of one piece needs no thread.
  void finish(std::string& last);

 private:
  enum class Mode { NotStarted, Thread, Here };
  void start(std::size_t capacity);
  void stop();
  void write_pieces(std::string spare);

  AtomicFileWriter& file_;
  Mode mode_ = Mode::NotStarted;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::string next_;  // handed over, not yet taken by the thread
  bool next_waiting_ = false;
  bool last_handed_over_ = false;
  std::thread thread_;
};

}  // namespace pindle
