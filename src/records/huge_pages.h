#pragma once
// Memory touched the first time costs a fault per 4 KiB page here; a long text that asks for huge
// pages takes one fault per 2 MiB instead. Only whole, aligned 2 MiB spans can be huge pages.
#include <cstddef>

namespace pindle {

inline constexpr std::size_t huge_page_bytes = std::size_t{2} << 20;

// Asks that the whole 2 MiB spans inside [start, start + length) be backed by huge pages. Only advice:
// a system without them works all the same.
void advise_huge_pages(char* start, std::size_t length);

}  // namespace pindle
