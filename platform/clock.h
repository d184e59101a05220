// The clock of the search and the progress feed: whole seconds since a fixed
// epoch, as a 32-bit signed number, and beside it milliseconds from the same
// source for the engine protocol's time limits. Tests install a clock of their
// own (for example one that advances a second every N reads) to make time-outs
// deterministic; the program uses the system clock.
#pragma once

#include <cstdint>

std::int32_t clockSeconds();
// Milliseconds, as a 64-bit number that never wraps; the game's whole-second
// time per move never reads it.
std::int64_t clockMilliseconds();

// Replaces the clock: read(context) answers every clockSeconds() call, and
// clockMilliseconds() answers a thousand times its reading.
void setClockSource(std::int32_t (*read)(void* context), void* context);
// Back to the system clock.
void useSystemClock();
// Whether the system clock is the source (a test's clock advances by reads,
// which a search that reads it now and then must read at every node).
bool clockIsSystem();

// A deterministic clock for tests: starts at start and advances one second
// after every readsPerSecond reads. A millisecond reading counts as a read and
// falls between the seconds in proportion to the reads of this second.
struct SteppingClock {
    std::int32_t now;
    std::int32_t readsPerSecond;
    std::int32_t readsThisSecond;
    std::int64_t reads;
};
void useSteppingClock(SteppingClock* clock);
