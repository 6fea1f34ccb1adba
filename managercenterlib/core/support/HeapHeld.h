#pragma once

#include <cstddef>

namespace korvu {

// What the library's reading has held of the heap at its most, as the library counts what it makes:
// the blocks that the heap keeps among others once they are freed, rather than give them straight
// back to the system. A body notes what its outline and its largest tree held, and a budget what
// its records held at their most, each as it is freed, so that all that is noted is free, though
// the heap may keep it. Nothing of the host's counts, however its own heap grows.
//
// The figures are the whole library's, since the heap is the process's: whichever run thread takes
// them gives the heap back for all. Each is noted as the freeing thread's, since a handle's reading
// and the freeing of what it made happen on its run thread, so that a handle that has been stopped
// lets go of what its own reading held and leaves the rest for a handle that still runs.

/// What one body's outline and largest tree held, as the body is freed.
void noteHeapHeldByBody(std::size_t bytes) noexcept;
/// What one budget's records held at their most, as the budget is freed.
void noteHeapHeldByRecords(std::size_t bytes) noexcept;

/// The largest body noted by any thread since the last call, beside the largest records, since a
/// body and its records are held at once; and starts again from nothing.
std::size_t takeMostHeapHeld() noexcept;

/// Forgets what the calling thread has noted since the figures were last taken, and nothing else.
void dropHeapHeldByThisThread() noexcept;

}  // namespace korvu
