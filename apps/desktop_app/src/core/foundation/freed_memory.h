#pragma once
// glibc keeps what is freed inside its heaps resident (only the free space at a heap's top goes
// back by itself, above the trim threshold): after a large read and the release of what the one
// before it held, the heaps kept 80-200 MB that nothing used.
namespace core {

// Gives the free pages of every heap back to the system (glibc's malloc_trim; nothing elsewhere).
// It takes each heap's lock in turn: call it beside the window, when the database has gone quiet.
void returnFreedMemory();

}  // namespace core
