#include "platform/HeapMemory.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

namespace cv {

namespace {

// The worker behind readyInBackground: one thread, started when first
// needed, readies the blocks it is given in turn, a huge page at a time.
class PageReadier {
public:
    static PageReadier& instance() {
        // Never destroyed: the thread waits for work until the process ends.
        static PageReadier* readier = new PageReadier;
        return *readier;
    }
    void add(char* from, size_t bytes) {
        {
            std::lock_guard<std::mutex> hold(m_lock);
            if (m_unable) return;
            if (!m_started) {
                try {
                    std::thread([this] { run(); }).detach();
                } catch (const std::system_error&) {
                    // No thread to be had: the blocks are filled as they
                    // always were, a page at a time by their writer.
                    m_unable = true;
                    return;
                }
                m_started = true;
            }
            m_blocks.push_back({from, bytes});
        }
        m_wake.notify_one();
    }

private:
    struct Block {
        char* from;
        size_t bytes;
    };
    void run() {
        constexpr size_t kStep = size_t(2) << 20;
        for (;;) {
            Block b;
            {
                std::unique_lock<std::mutex> hold(m_lock);
                m_wake.wait(hold, [this] { return !m_blocks.empty(); });
                b = m_blocks.front();
                m_blocks.pop_front();
            }
#ifdef MADV_POPULATE_WRITE
            // Stops at the first part the system will not ready (a block
            // let go of, a system too old to be asked).
            for (size_t done = 0; done < b.bytes; done += kStep)
                if (madvise(b.from + done, std::min(kStep, b.bytes - done), MADV_POPULATE_WRITE) != 0) break;
#endif
        }
    }
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<Block> m_blocks;
    bool m_started = false;
    bool m_unable = false;
};

} // namespace

// Blocks of this size and more are taken from the system one by one.
constexpr size_t kLargeBlock = size_t(1) << 20;

void returnLargeBlocksWhenFreed() {
    // A fixed threshold: the allocator's own one rises with every large
    // block freed, up to 32 MB, and keeps everything below it.
    mallopt(M_MMAP_THRESHOLD, int(kLargeBlock));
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

namespace {
// The end of the heap when last looked at (0: not looked at yet).
std::atomic<uintptr_t> g_heapSeen{0};
std::atomic<HeapTopFunction> g_heapTop{nullptr};
} // namespace

void setHeapTopForTesting(HeapTopFunction top) {
    g_heapTop.store(top);
    g_heapSeen.store(0);
}

void adviseHeapGrowth() {
    const HeapTopFunction played = g_heapTop.load(std::memory_order_relaxed);
    const uintptr_t end = played ? played().end : reinterpret_cast<uintptr_t>(sbrk(0));
    uintptr_t last = g_heapSeen.load(std::memory_order_relaxed);
    if (end == last || !g_heapSeen.compare_exchange_strong(last, end)) return;
    if (last == 0) {
        // The first look: the free room at the heap's top, which the
        // engine's first pages go into.
        const size_t freeAtTop = played ? played().freeAtTop : mallinfo2().keepcost;
        last = end - std::min<uintptr_t>(end, uintptr_t(freeAtTop));
    }
    if (end > last) {
        preferHugePages(reinterpret_cast<const void*>(last), end - last);
        // The engine fills its pages into it as it reads: readied meanwhile.
        readyInBackground(reinterpret_cast<void*>(last), end - last);
    }
}

void* mapHugeRegion(size_t bytes) {
    constexpr uintptr_t kHuge = uintptr_t(2) << 20;
    // Mapped a huge page longer than asked, and cut to start on an edge.
    const size_t length = bytes + kHuge;
    void* raw = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) throw std::bad_alloc();
    const uintptr_t from = reinterpret_cast<uintptr_t>(raw);
    const uintptr_t start = (from + kHuge - 1) & ~(kHuge - 1);
    if (start > from) munmap(raw, start - from);
    const uintptr_t end = start + bytes;
    if (from + length > end) munmap(reinterpret_cast<void*>(end), from + length - end);
    preferHugePages(reinterpret_cast<void*>(start), bytes);
    return reinterpret_cast<void*>(start);
}

void unmapRegion(void* region, size_t bytes) {
    if (region) munmap(region, bytes);
}

void releasePages(void* from, size_t bytes) { (void)madvise(from, bytes, MADV_DONTNEED); }

void prepareLargeBlock(void* block, size_t bytes) {
    if (!block || bytes < kLargeBlock) return;
    preferHugePages(block, bytes);
    readyInBackground(block, bytes);
}

void readyInBackground(void* block, size_t bytes) {
    // Whole pages only: the part page at the start is the writer's first.
    const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    const uintptr_t from = (reinterpret_cast<uintptr_t>(block) + page - 1) & ~(page - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(block) + bytes) & ~(page - 1);
    if (block && end > from) PageReadier::instance().add(reinterpret_cast<char*>(from), end - from);
}

} // namespace cv
