#include "platform/HeapMemory.h"

#include <malloc.h>

namespace cv {

void returnLargeBlocksWhenFreed() {
    // A fixed threshold: the allocator's own one rises with every large
    // block freed, up to 32 MB, and keeps everything below it.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
}

void returnFreeMemory() { malloc_trim(0); }

} // namespace cv
