/*
 * Asks glibc to return free heap pages, keeping no extra padding.
 */
#include "records/free_memory.h"

#include <malloc.h>

namespace pindle {

void release_free_memory() { malloc_trim(0); }

}  // namespace pindle
