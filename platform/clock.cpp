/*
 * Routes clockSeconds and clockMilliseconds through two function pointers that share one context.
 * setClockSource and useSteppingClock replace both pointers together, so a caller cannot see
 * seconds from one source and milliseconds from another. The pointers are plain globals without a
 * lock, and an installed context must outlive its use.
 */
#include "platform/clock.h"

#include <chrono>
#include <ctime>

namespace {

std::int32_t systemSeconds(void*) {
    return (std::int32_t)std::time(nullptr);
}

std::int64_t systemMilliseconds(void*) {
    // The steady clock's starting point is unspecified, so only differences between readings mean
    // anything; in exchange, a change of the system time cannot move them backwards.
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
}

// One read of the stepping clock: the second it shows and the reads of that
// second before this one.
std::int32_t stepClock(SteppingClock* c, std::int32_t* readsBefore) {
    ++c->reads;
    const std::int32_t t = c->now;
    *readsBefore = c->readsThisSecond;
    if (++c->readsThisSecond >= c->readsPerSecond) {
        c->readsThisSecond = 0;
        ++c->now;
    }
    return t;
}

std::int32_t steppingSeconds(void* context) {
    std::int32_t before = 0;
    return stepClock(static_cast<SteppingClock*>(context), &before);
}

std::int64_t steppingMilliseconds(void* context) {
    auto* c = static_cast<SteppingClock*>(context);
    std::int32_t before = 0;
    const std::int64_t t = stepClock(c, &before);
    // With 4 reads a second and now at 10, successive reads give 10000, 10250, 10500, 10750 and
    // 11000. A rate of 0 advances now at each read, and per avoids dividing by it.
    const std::int64_t per = c->readsPerSecond > 0 ? c->readsPerSecond : 1;
    return t * 1000 + before * 1000 / per;
}

// A seconds-only source read as milliseconds.
std::int32_t (*secondsOnly)(void*) = nullptr;
std::int64_t secondsAsMilliseconds(void* context) {
    return (std::int64_t)secondsOnly(context) * 1000;
}

std::int32_t (*clockRead)(void*) = systemSeconds;
std::int64_t (*clockReadMs)(void*) = systemMilliseconds;
void* clockContext = nullptr;

} // namespace

std::int32_t clockSeconds() {
    return clockRead(clockContext);
}

std::int64_t clockMilliseconds() {
    return clockReadMs(clockContext);
}

void setClockSource(std::int32_t (*read)(void* context), void* context) {
    clockRead = read ? read : systemSeconds;
    clockContext = read ? context : nullptr;
    secondsOnly = read;
    clockReadMs = read ? secondsAsMilliseconds : systemMilliseconds;
}

void useSystemClock() {
    setClockSource(nullptr, nullptr);
}

bool clockIsSystem() {
    return clockRead == systemSeconds;
}

void useSteppingClock(SteppingClock* clock) {
    clockRead = steppingSeconds;
    clockReadMs = steppingMilliseconds;
    clockContext = clock;
}
