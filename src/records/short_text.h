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
  // The length byte is the last of the storage, so the whole text is Inline + 1 bytes.
  static_assert(Inline >= sizeof(char*) + sizeof(std::size_t) && Inline < 255 && (Inline + 1) % alignof(char*) == 0);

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
  ShortText& operator=(const ShortText& other) {
    if (this != &other) *this = other.view();
    return *this;
  }
  ShortText& operator=(ShortText&& other) noexcept {
    if (this != &other) {
      release();
      take(other);
    }
    return *this;
  }
  ShortText& operator=(std::string_view text) {
    ShortText made(text);
    *this = std::move(made);
    return *this;
  }
  ShortText& operator=(const std::string& text) {
    *this = std::string_view(text);
    return *this;
  }
  ShortText& operator=(const char* text) {
    *this = std::string_view(text);
    return *this;
  }

  std::string_view view() const noexcept {
    if (!on_heap()) return std::string_view(bytes_, length_byte());
    const Heap block = heap();
    return std::string_view(block.data, block.size);
  }
  operator std::string_view() const noexcept { return view(); }
  std::string str() const { return std::string(view()); }
  std::size_t size() const noexcept { return view().size(); }
  bool empty() const noexcept { return size() == 0; }
  const char* data() const noexcept { return view().data(); }
  // Whether the text sits on the heap (longer than `Inline` bytes).
  bool on_heap() const noexcept { return length_byte() == heap_mark; }

  friend bool operator==(const ShortText& a, std::string_view b) noexcept { return a.view() == b; }
  friend std::ostream& operator<<(std::ostream& out, const ShortText& text) { return out << text.view(); }

 private:
  static constexpr unsigned char heap_mark = 255;
  struct Heap {
    char* data;
    std::size_t size;
  };

  unsigned char length_byte() const noexcept { return static_cast<unsigned char>(bytes_[Inline]); }
  void set_length_byte(unsigned char value) noexcept { bytes_[Inline] = static_cast<char>(value); }
  Heap heap() const noexcept {
    Heap block{};
    std::memcpy(&block, bytes_, sizeof block);
    return block;
  }

  void set(std::string_view text) {
    if (text.size() <= Inline) {
      if (!text.empty()) std::memcpy(bytes_, text.data(), text.size());
      set_length_byte(static_cast<unsigned char>(text.size()));
      return;
    }
    const Heap block{new char[text.size()], text.size()};
    std::memcpy(block.data, text.data(), text.size());
    std::memcpy(bytes_, &block, sizeof block);
    set_length_byte(heap_mark);
  }
  // Moves the other's bytes here (a heap pointer never points into its owner) and leaves it empty.
  void take(ShortText& other) noexcept {
    std::memcpy(bytes_, other.bytes_, sizeof bytes_);
    other.set_length_byte(0);
  }
  void release() noexcept {
    if (on_heap()) delete[] heap().data;
    set_length_byte(0);
  }

  // The text itself, or a heap block's pointer and size; the last byte is the inline length or heap_mark.
  alignas(char*) char bytes_[Inline + 1]{};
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
