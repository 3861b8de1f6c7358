#pragma once
// A long answer does not travel in one reply: the engine would turn its text into one string of twice
// its size and copy that whole several times over, each copy on fresh memory, while every page of the
// shared web process waits. The reply only names the held answer; the bridge then asks for its pieces
// one at a time, so other pages' calls get through in between and no copy is larger than a piece.
//
// A page asks for the same list again and again (the panel's tasks after each change), and most of its
// elements come back unchanged. The page keeps the last lists it read; a new list's pieces then give an
// element the page already holds as its index in the kept list, and only the others in full.
#include <array>
#include <cstddef>
#include <cstdint>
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
  // How many lists of one command a page keeps to build the next from (the bridge keeps as many).
  static constexpr std::size_t kept_lists_per_command = 2;
  // A list's piece ends once its text reaches about this length.
  static constexpr std::size_t list_piece_bytes = std::size_t{384} * 1024;

  // Keeps the answer `json` for the page `owner`, to be read whole as one piece. Gives the reply that
  // tells the bridge about it: "2", the name and ";1".
  std::string hold(const std::string& owner, std::string json);

  // Keeps the list answer `json` ("[e0,...,en]", `commas` the offsets of the commas between its
  // elements) of `command` for `owner`. `kept` names the list of the same command the page holds
  // (empty: none); elements equal to one of it are read as its index there. Lists with numbers among
  // their elements are always sent whole, since an index would read as one of them. The reply is "3",
  // the name, ";", the number of pieces, ";" and the name of the list the indexes point into, or
  // nothing after the last ";" when none do.
  std::string hold_list(const std::string& owner, const std::string& command, std::string_view kept, std::string json,
                        const std::vector<std::size_t>& commas);

  // Piece `index` of the answer `name` when `owner` asks for it, as ASCII JSON: the whole value, or for
  // a list an array of its elements and kept indexes. Reading the last piece ends the answer. None for
  // an unknown name, another page's answer or an index beyond the last.
  std::optional<std::string> piece(const std::string& owner, std::string_view name, std::size_t index);

  // The page has gone or started again: its answers will never be read and it keeps no lists.
  void drop(const std::string& owner);

  std::size_t size() const { return held_.size(); }

 private:
  using Digest = std::array<std::uint64_t, 2>;
  static constexpr std::size_t sent_whole = static_cast<std::size_t>(-1);

  struct Element {
    std::size_t begin;
    std::size_t end;
    std::size_t kept_index;  // sent_whole, or where the page holds it
    Digest digest;
  };
  struct Held {
    std::string owner;
    std::string name;
    std::string json;
    bool list;
    std::vector<Element> elements;
    std::vector<std::size_t> pieces;  // each piece's first element; {0} for an answer read whole
  };
  struct KeptList {
    std::string owner;
    std::string command;
    std::string name;
    std::vector<std::pair<Digest, std::size_t>> digests;  // sorted, with each element's index
  };

  static Digest digest_of(std::string_view json, std::size_t begin, std::size_t end);
  static std::vector<Element> list_elements(std::string_view json, const std::vector<std::size_t>& commas);
  static void point_into(const KeptList& basis, std::vector<Element>& elements);
  static std::vector<std::size_t> piece_starts(const std::vector<Element>& elements);
  static std::string list_piece_text(const Held& held, std::size_t index);

  std::string keep(Held held, std::string reply);
  const KeptList* kept_list(const std::string& owner, const std::string& command, std::string_view name) const;
  void remember(const std::string& owner, const std::string& command, const std::string& name,
                const std::vector<Element>& elements);

  std::deque<Held> held_;
  std::deque<KeptList> kept_;
};

// 32 lower-case hex digits from the system's random source: a page cannot guess another's answer.
std::string random_answer_name();

}  // namespace pindle
