#pragma once
// A long answer does not travel in one reply: the engine would turn its text into one string of twice
// its size and copy that whole several times over, each copy on fresh memory, while every page of the
// shared web process waits. The reply only names the held answer; the bridge then asks for its pieces
// one at a time (each a whole JSON value of about a megabyte), so other pages' calls get through in
// between and no copy is larger than a piece.
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pindle {

// Answers at least this long are held and read in pieces; shorter ones go in the reply.
inline constexpr std::size_t held_answer_bytes = std::size_t{512} * 1024;

class HeldAnswers {
 public:
  // How many answers one page may leave unread; the oldest goes for a new one.
  static constexpr std::size_t per_owner = 4;

  // Keeps the answer `json` for the page `owner`; `cuts` are the offsets of commas between elements of
  // the list that `json` holds, where pieces may end (none: one piece, the whole answer). Gives the
  // reply that tells the bridge about it: "2", the name, ";" and the number of pieces.
  std::string hold(const std::string& owner, std::string json, std::vector<std::size_t> cuts);

  // Piece `index` of the answer `name` when `owner` asks for it: the whole text for an answer of one
  // piece, else the elements between two cuts as a JSON array. Reading the last piece ends the answer.
  // None for an unknown name, another page's answer or an index beyond the last.
  std::optional<std::string> piece(const std::string& owner, std::string_view name, std::size_t index);

  // The page has gone or started again: its answers will never be read.
  void drop(const std::string& owner);

  std::size_t size() const { return held_.size(); }

 private:
  struct Held {
    std::string owner;
    std::string name;
    std::string json;
    std::vector<std::size_t> cuts;
  };
  std::deque<Held> held_;
};

// 32 lower-case hex digits from the system's random source: a page cannot guess another's answer.
std::string random_answer_name();

}  // namespace pindle
