/*
 * Shrinks a range inward to aligned spans before advising the kernel.
 */
#include "huge_pages.h"

#include <sys/mman.h>

#include <cstdint>

namespace pindle {

void advise_huge_pages(char* start, std::size_t length) {
  const auto address = reinterpret_cast<std::uintptr_t>(start);
  // Address 0x1ff000 gives skip 0x1000; the outer remainder turns an aligned address's full span
  // into 0.
  const std::size_t skip = (huge_page_bytes - address % huge_page_bytes) % huge_page_bytes;
  if (length < skip + huge_page_bytes) return;
  const std::size_t spans = (length - skip) / huge_page_bytes * huge_page_bytes;
  ::madvise(start + skip, spans, MADV_HUGEPAGE);
}

}  // namespace pindle
