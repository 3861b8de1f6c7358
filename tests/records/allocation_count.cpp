#include "allocation_count.h"

#include <cstdlib>
#include <new>

namespace {

// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): the replaced operator new reaches nothing else
thread_local std::size_t* counting = nullptr;

}  // namespace

namespace pindle::testing {

void count_allocations_into(std::size_t* counter) { counting = counter; }

}  // namespace pindle::testing

// NOLINTBEGIN(cppcoreguidelines-no-malloc): the replaced operators have nothing but malloc and free beneath
void* operator new(std::size_t size) {
  if (counting != nullptr) ++*counting;
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
// NOLINTEND(cppcoreguidelines-no-malloc)
