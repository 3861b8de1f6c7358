#include "allocation_count.h"

#include <cstdlib>
#include <new>

namespace pindle::testing {

thread_local std::size_t* allocation_counter = nullptr;

}  // namespace pindle::testing

void* operator new(std::size_t size) {
  if (pindle::testing::allocation_counter != nullptr) ++*pindle::testing::allocation_counter;
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
