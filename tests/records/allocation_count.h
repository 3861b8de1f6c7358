#pragma once
// Counts heap blocks, as counts rather than times: a test program that links allocation_count.cpp
// has its operator new count the blocks of the thread that asks, while it asks.
#include <cstddef>

namespace pindle::testing {

// Where this thread's allocations are counted from now on; none stops the count.
void count_allocations_into(std::size_t* counter);

template <class Counted>
std::size_t allocations_during(Counted&& counted) {
  std::size_t allocations = 0;
  count_allocations_into(&allocations);
  counted();
  count_allocations_into(nullptr);
  return allocations;
}

}  // namespace pindle::testing
