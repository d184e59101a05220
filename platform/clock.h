// The clock of the search and the progress feed: whole seconds since a fixed
// epoch, as a 32-bit signed number. Tests install a clock of their own (for
// example one that advances a second every N reads) to make time-outs
// deterministic; the program uses the system clock.
#pragma once

#include <cstdint>

std::int32_t clockSeconds();

// Replaces the clock: read(context) answers every clockSeconds() call.
void setClockSource(std::int32_t (*read)(void* context), void* context);
// Back to the system clock.
void useSystemClock();
// The source answering now, for a caller that wraps it for a while and puts
// it back afterwards.
void currentClockSource(std::int32_t (**read)(void* context), void** context);

// A deterministic clock for tests: starts at start and advances one second
// after every readsPerSecond reads.
struct SteppingClock {
    std::int32_t now;
    std::int32_t readsPerSecond;
    std::int32_t readsThisSecond;
    std::int64_t reads;
};
void useSteppingClock(SteppingClock* clock);
