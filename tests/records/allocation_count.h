#pragma once
// Counts heap blocks, as counts rather than times: a test program that links allocation_count.cpp
// has its operator new count the blocks of the thread that asks, while it asks.
#include <cstddef>

namespace pindle::testing {

extern thread_local std::size_t* allocation_counter;

template <class Counted>
std::size_t allocations_during(Counted&& counted) {
  std::size_t allocations = 0;
  allocation_counter = &allocations;
  counted();
  allocation_counter = nullptr;
  return allocations;
}

}  // namespace pindle::testing
