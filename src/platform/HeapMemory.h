#pragma once
// How the program hands freed memory back to the system: a listing of a
// million rows, or a sort of one, should leave the process holding what it
// shows, not the most it ever held.
namespace cv {

// Blocks of a megabyte and more (a listing's rows and texts, a sort's keys)
// are taken from the system and given back to it as soon as they are
// freed, rather than kept in the heap for later: after a sort of a million
// rows the program holds what it shows, not what it sorted with. Called
// once, at the start.
void returnLargeBlocksWhenFreed();

// Gives the heap's free room back to the system, after a large share of
// it was let go of at once.
void returnFreeMemory();

} // namespace cv
