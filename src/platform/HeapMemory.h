#pragma once
// How the program hands freed memory back to the system: a listing of a
// million rows, or a sort of one, should leave the process holding what it
// shows, not the most it ever held.
#include <cstddef>
#include <cstdint>

namespace cv {

// Blocks of a megabyte and more (a listing's rows and texts, a sort's keys)
// are taken from the system and given back to it as soon as they are
// freed, rather than kept in the heap for later: after a sort of a million
// rows the program holds what it shows, not what it sorted with. The heap
// itself grows (and keeps free at its top) 32 MB at a time. Called once, at
// the start.
void returnLargeBlocksWhenFreed();

// Gives the heap's free room back to the system, after a large share of
// it was let go of at once.
void returnFreeMemory();

// Memory written for the first time costs a page fault per page (on some
// machines tens of microseconds each), and the first reading of a large
// data file writes its pages into fresh memory by the hundred megabytes.
// A huge page takes the place of 512 faults.
//
// Asks the system to back a large block that is about to be filled (a
// listing's rows, reserved for all of them at once) with huge pages where
// it can. The block keeps its contents and its use; nothing happens where
// the system has no huge pages or the block holds no whole one.
void preferHugePages(const void* block, size_t bytes);
// The same for the room the heap has grown into since the last call (the
// data file engine calls it as it takes memory for its pages; the first
// call takes the free room at the heap's top), which is also readied in
// the background (see readyInBackground below). The heap
// grows in steps of several megabytes (see returnLargeBlocksWhenFreed), so
// that each step holds whole huge pages.
void adviseHeapGrowth();
// Test seam: where the heap ends and how much free room lies at its top,
// read by adviseHeapGrowth in place of the allocator's own (nullptr
// restores them). The next look after it is set is a first look.
struct HeapTop {
    uintptr_t end;
    size_t freeAtTop;
};
using HeapTopFunction = HeapTop (*)();
void setHeapTopForTesting(HeapTopFunction top);

// Memory of its own for a store that fills by the megabyte and lets go of
// it in pieces: `bytes` (a whole number of huge pages) starting on a huge
// page's edge, asked to be backed with huge pages where the system has
// them. Throws std::bad_alloc when the system gives nothing.
void* mapHugeRegion(size_t bytes);
// Gives a region taken with mapHugeRegion back to the system.
void unmapRegion(void* region, size_t bytes);
// Gives the memory behind part of such a region back to the system; the
// part stays the caller's and reads as zeros when next used.
void releasePages(void* from, size_t bytes);

// Asks the system, on a worker thread (a second processor core where there
// is one), for the memory behind a block the caller is about to fill from
// its start, so that the filling does not stop at each fresh page to wait
// for it. Nothing in the block is read or changed, so the caller may write
// to it meanwhile, or let it go; a block let go of costs the worker nothing
// but its time. Blocks are readied in the order given. Nothing happens
// where the system cannot be asked.
void readyInBackground(void* block, size_t bytes);

// A block about to be filled from its start: backed by huge pages where it
// holds whole ones (preferHugePages) and readied in the background. Does
// nothing for a block under a megabyte, which the heap serves from memory
// it already holds (see returnLargeBlocksWhenFreed).
void prepareLargeBlock(void* block, size_t bytes);

} // namespace cv
