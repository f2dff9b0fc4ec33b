#include "platform/HeapMemory.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>

namespace cv {

void returnLargeBlocksWhenFreed() {
    // A fixed threshold: the allocator's own one rises with every large
    // block freed, up to 32 MB, and keeps everything below it.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    // Steps that hold whole huge pages (see adviseHeapGrowth).
    mallopt(M_TOP_PAD, 32 << 20);
}

void returnFreeMemory() { malloc_trim(0); }

void preferHugePages(const void* block, size_t bytes) {
#ifdef MADV_HUGEPAGE
    // Only whole huge pages inside the block: the advice covers the pages
    // it names, and a neighbour's memory is left as it is.
    constexpr uintptr_t kHuge = uintptr_t(2) << 20;
    const uintptr_t from = reinterpret_cast<uintptr_t>(block);
    const uintptr_t start = (from + kHuge - 1) & ~(kHuge - 1);
    const uintptr_t end = (from + bytes) & ~(kHuge - 1);
    if (block && end > start) (void)madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#else
    (void)block;
    (void)bytes;
#endif
}

void adviseHeapGrowth() {
    // The end of the heap when last looked at; the first look only notes it.
    static std::atomic<uintptr_t> seen{0};
    const uintptr_t end = reinterpret_cast<uintptr_t>(sbrk(0));
    uintptr_t last = seen.load(std::memory_order_relaxed);
    if (end == last || !seen.compare_exchange_strong(last, end)) return;
    if (last != 0 && end > last) preferHugePages(reinterpret_cast<const void*>(last), end - last);
}

} // namespace cv
