#pragma once
// Text of a record field that is nearly always short. Up to `Inline` bytes are kept in the object
// itself and only longer texts on the heap: a standard string keeps 15 bytes inline, one short of a
// start time ("YYYY-MM-DDTHH:MM") and far short of an id (36), so 10,000 tasks of five steps held
// 180,000 small heap blocks of their own, about 7 MB beside the records.
#include <cstddef>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

namespace pindle {

template <std::size_t Inline>
class ShortText {
  static_assert(Inline >= sizeof(char*) + sizeof(std::size_t) && Inline < 255);

 public:
  // It takes and gives plain text without a cast, like the standard string it stands in for.
  ShortText() noexcept = default;
  ShortText(std::string_view text) { set(text); }
  ShortText(const std::string& text) : ShortText(std::string_view(text)) {}
  ShortText(const char* text) : ShortText(std::string_view(text)) {}
  ShortText(const ShortText& other) { set(other.view()); }
  ShortText(ShortText&& other) noexcept { take(other); }
  ~ShortText() { release(); }

  // Each assignment builds the new text first, so a text made from this one's own bytes is safe.
  ShortText& operator=(const ShortText& other) { return *this = other.view(); }
  ShortText& operator=(ShortText&& other) noexcept {
    if (this != &other) {
      release();
      take(other);
    }
    return *this;
  }
  ShortText& operator=(std::string_view text) {
    ShortText made(text);
    return *this = std::move(made);
  }
  ShortText& operator=(const std::string& text) { return *this = std::string_view(text); }
  ShortText& operator=(const char* text) { return *this = std::string_view(text); }

  std::string_view view() const noexcept {
    return on_heap() ? std::string_view(heap_.data, heap_.size) : std::string_view(inline_, inline_size_);
  }
  operator std::string_view() const noexcept { return view(); }
  std::string str() const { return std::string(view()); }
  std::size_t size() const noexcept { return view().size(); }
  bool empty() const noexcept { return size() == 0; }
  const char* data() const noexcept { return view().data(); }
  // Whether the text sits on the heap (longer than `Inline` bytes).
  bool on_heap() const noexcept { return inline_size_ == heap_mark; }

  friend bool operator==(const ShortText& a, std::string_view b) noexcept { return a.view() == b; }
  friend std::ostream& operator<<(std::ostream& out, const ShortText& text) { return out << text.view(); }

 private:
  static constexpr unsigned char heap_mark = 255;
  struct Heap {
    char* data;
    std::size_t size;
  };

  void set(std::string_view text) {
    if (text.size() <= Inline) {
      if (!text.empty()) std::memcpy(inline_, text.data(), text.size());
      inline_size_ = static_cast<unsigned char>(text.size());
      return;
    }
    heap_.data = new char[text.size()];
    std::memcpy(heap_.data, text.data(), text.size());
    heap_.size = text.size();
    inline_size_ = heap_mark;
  }
  // Moves the other's bytes here (a heap pointer never points into its owner) and leaves it empty.
  void take(ShortText& other) noexcept {
    std::memcpy(inline_, other.inline_, Inline);
    inline_size_ = other.inline_size_;
    other.inline_size_ = 0;
  }
  void release() noexcept {
    if (on_heap()) delete[] heap_.data;
    inline_size_ = 0;
  }

  union {
    char inline_[Inline]{};
    Heap heap_;
  };
  unsigned char inline_size_ = 0;
};

// A record's id: a UUID's 36 characters fit inline.
using RecordId = ShortText<39>;
// A start or end time as the pages store it, "YYYY-MM-DDTHH:MM".
using LocalTimeText = ShortText<23>;
// A title, content or description: never larger than a standard string, and 23 bytes fit inline.
using RecordText = ShortText<23>;

}  // namespace pindle

template <std::size_t Inline>
struct fmt::formatter<pindle::ShortText<Inline>> : fmt::formatter<std::string_view> {
  template <typename FormatContext>
  auto format(const pindle::ShortText<Inline>& text, FormatContext& ctx) const {
    return fmt::formatter<std::string_view>::format(text.view(), ctx);
  }
};
