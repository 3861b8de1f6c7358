#pragma once
// A whole list parsed and dropped again leaves tens of megabytes in the allocator's free lists, in
// pieces too small to go back to the system on their own; the program's resident memory would keep
// them until its end. After such work this hands the free pages back.

namespace pindle {

void release_free_memory();

}  // namespace pindle
