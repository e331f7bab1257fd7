// The time that passes, for bounds of a few seconds to minutes.
#pragma once

namespace orv {

// Milliseconds since some start; wraps around (subtract two readings as
// unsigned to get what passed between them).
unsigned long tickMilliseconds() noexcept;

// Blocks the thread; nothing else is handled meanwhile.
void pauseMilliseconds(unsigned long milliseconds) noexcept;

}  // namespace orv
