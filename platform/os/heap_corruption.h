// What the process does when its heap is found corrupted.
#pragma once

namespace orv {

#ifdef _WIN32
// Asks the system to end the process at once on a corrupted heap, where it
// has that setting (Vista and later), instead of letting the program run on
// with whatever the corruption made of its data. Elsewhere nothing changes.
void endProcessOnHeapCorruption() noexcept;
#endif

}  // namespace orv
