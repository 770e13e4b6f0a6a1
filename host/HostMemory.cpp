#include "host/HostMemory.h"

#include <malloc.h>

void KeepFreedMemory() {
  mallopt(M_MMAP_THRESHOLD, 32 << 20);  // large buffers from the heap, not mapped one by one
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  mallopt(M_TOP_PAD, 16 << 20);
}
