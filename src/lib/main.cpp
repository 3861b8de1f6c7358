#include <malloc.h>

#include "lib/app.h"

int main() {
  // glibc raises its threshold for mapping a block of its own each time such a block is freed, so after
  // the task file's read and the first long answers every later one came from the heap and stayed there
  // (about 30 MiB at 10,000 tasks). A fixed threshold gives each long text back when it is freed.
  mallopt(M_MMAP_THRESHOLD, 512 * 1024);
  return pindle::app_main();
}
