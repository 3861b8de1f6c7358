#pragma once
// A long answer does not travel in one reply: the engine would turn its text into one string of twice
// its size and copy that whole several times over, each copy on fresh memory, while every page of the
// shared web process waits. The reply only names the held answer; the bridge then asks for its pieces,
// a few ahead of the one it parses, so other pages' calls get through in between and no copy is larger
// than a piece. A list is written a piece at a time, as it is asked for.
//
// A page asks for the same list again and again (the panel's tasks after each change), and most of its
// elements come back unchanged. The page keeps the last lists it read; a new list's pieces then give an
// element the page already holds as its index in the kept list, and only the others in full.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/dispatcher.h"

namespace pindle {

// Answers at least this long are held and read in pieces; shorter ones go in the reply.
inline constexpr std::size_t held_answer_bytes = std::size_t{512} * 1024;

class HeldAnswers {
 public:
  // How many answers one page may leave unread; the oldest goes for a new one.
  static constexpr std::size_t per_owner = 4;
  // How many lists of one command a page keeps to build the next from (the bridge keeps as many).
  static constexpr std::size_t kept_lists_per_command = 2;
  // How many pieces of a list the bridge asks for before it has the first: enough that the program
  // writes the next while the page parses one, few enough that a piece's wait stays short.
  static constexpr std::size_t pieces_asked_ahead = 4;
  // A list's piece ends once its text reaches about this length.
  static constexpr std::size_t list_piece_bytes = std::size_t{384} * 1024;

  // Keeps the answer `json` for the page `owner`, to be read whole as one piece. Gives the reply that
  // tells the bridge about it: "2", the name and ";1".
  std::string hold(const std::string& owner, std::string json);

  // Keeps the list answer `list` of `command` for `owner`, to be written a piece at a time as the page
  // reads it. `kept` names the list of the same command the page holds (empty: none); elements equal
  // to one of it are read as its index there, and never written. The elements are the records'
  // objects, so an index cannot be taken for one. The reply is "3", the name, ";", the number of
  // pieces, ";" and the name of the list the indexes point into, or nothing after the last ";" when
  // none do.
  std::string hold_list(const std::string& owner, const std::string& command, std::string_view kept,
                        std::shared_ptr<ListAnswer> list);

  // Piece `index` of the answer `name` when `owner` asks for it, as ASCII JSON: the whole value, or for
  // a list an array of its elements and kept indexes. Pieces are read in order, and reading the last
  // ends the answer. None for an unknown name, another page's answer or any index but the next.
  std::optional<std::string> piece(const std::string& owner, std::string_view name, std::size_t index);

  // The page has gone or started again: its answers will never be read and it keeps no lists.
  void drop(const std::string& owner);

  std::size_t size() const { return held_.size(); }

 private:
  using Digest = ListAnswer::Digest;
  static constexpr std::size_t sent_whole = static_cast<std::size_t>(-1);

  struct Held {
    std::string owner;
    std::string name;
    std::string json;                       // a value read whole
    std::shared_ptr<ListAnswer> list;       // or a list
    std::vector<std::size_t> kept_indexes;  // for each element of the list: sent_whole, or where the page holds it
    std::vector<std::size_t> pieces;        // each piece's first element; {0} for an answer read whole
    std::size_t next_piece;
  };
  struct KeptList {
    std::string owner;
    std::string command;
    std::string name;
    std::vector<std::pair<Digest, std::size_t>> digests;  // sorted, with each element's index
  };

  static std::vector<std::size_t> kept_indexes(const KeptList* basis, const std::vector<ListAnswer::Element>& elements);
  static std::vector<std::size_t> piece_starts(const std::vector<ListAnswer::Element>& elements,
                                               const std::vector<std::size_t>& kept_indexes);
  static std::string list_piece_text(const Held& held, std::size_t index);

  std::string keep(Held held, std::string reply);
  const KeptList* kept_list(const std::string& owner, const std::string& command, std::string_view name) const;
  void remember(const std::string& owner, const std::string& command, const std::string& name,
                const std::vector<ListAnswer::Element>& elements);

  std::deque<Held> held_;
  std::deque<KeptList> kept_;
};

// 32 lower-case hex digits from the system's random source: a page cannot guess another's answer.
std::string random_answer_name();

}  // namespace pindle
