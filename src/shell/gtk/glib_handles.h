#pragma once
// Owners of GLib, GObject and WebKit references: what a function was handed with a reference of its
// own, or took one of, is let go of when its owner goes, on every path out.
#include <glib-object.h>

#include <utility>

namespace pindle {

// Owns one pointer alone and hands it to `Free` when it goes: a text of g_strdup's, a GError, a boxed
// value without references. Moved, never copied.
template <class Pointer, auto Free>
class handle {
 public:
  handle() = default;
  explicit handle(Pointer owned) noexcept : pointer_(owned) {}
  handle(handle&& other) noexcept : pointer_(std::exchange(other.pointer_, nullptr)) {}
  handle& operator=(handle&& other) noexcept {
    reset(std::exchange(other.pointer_, nullptr));
    return *this;
  }
  handle(const handle&) = delete;
  handle& operator=(const handle&) = delete;
  ~handle() { reset(); }

  Pointer get() const noexcept { return pointer_; }
  Pointer operator->() const noexcept { return pointer_; }
  explicit operator bool() const noexcept { return pointer_ != nullptr; }
  // For a function that answers through an out parameter (GError** above all): whatever was held
  // goes first.
  Pointer* out() noexcept {
    reset();
    return &pointer_;
  }
  // Hands the pointer over to a function that takes it ("transfer full").
  [[nodiscard]] Pointer release() noexcept { return std::exchange(pointer_, nullptr); }
  void reset(Pointer owned = nullptr) noexcept {
    if (Pointer old = std::exchange(pointer_, owned)) Free(old);
  }

 private:
  Pointer pointer_ = nullptr;
};

// Holds one reference of a counted object; a copy takes a reference of its own.
template <class Object, auto Ref, auto Unref>
class ref_handle {  // NOLINT(cppcoreguidelines-special-member-functions): its one operator= copies and moves
 public:
  ref_handle() = default;
  // Takes over a reference the caller owns (a new object, a getter's "transfer full").
  static ref_handle adopt(Object* owned) noexcept { return ref_handle(owned); }
  // Takes a reference of its own to an object someone else holds ("transfer none").
  static ref_handle take_ref(Object* borrowed) noexcept {
    if (borrowed) Ref(borrowed);
    return ref_handle(borrowed);
  }

  ref_handle(const ref_handle& other) noexcept : ref_handle(take_ref(other.object_)) {}
  ref_handle(ref_handle&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  ref_handle& operator=(ref_handle other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }
  ~ref_handle() {
    if (object_) Unref(object_);
  }

  Object* get() const noexcept { return object_; }
  // Hands the reference over to a function that takes it ("transfer full").
  [[nodiscard]] Object* release() noexcept { return std::exchange(object_, nullptr); }
  explicit operator bool() const noexcept { return object_ != nullptr; }

 private:
  explicit ref_handle(Object* owned) noexcept : object_(owned) {}

  Object* object_ = nullptr;
};

template <class Object>
using g_object_ptr = ref_handle<Object, g_object_ref, g_object_unref>;
using g_bytes_ptr = ref_handle<GBytes, g_bytes_ref, g_bytes_unref>;
using g_variant_ptr = ref_handle<GVariant, g_variant_ref, g_variant_unref>;
using g_text_ptr = handle<gchar*, g_free>;
using g_error_ptr = handle<GError*, g_error_free>;

}  // namespace pindle
