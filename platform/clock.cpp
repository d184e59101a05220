#include "platform/clock.h"

#include <ctime>

namespace {

std::int32_t systemSeconds(void*) {
    return (std::int32_t)std::time(nullptr);
}

std::int32_t steppingSeconds(void* context) {
    auto* c = static_cast<SteppingClock*>(context);
    ++c->reads;
    const std::int32_t t = c->now;
    if (++c->readsThisSecond >= c->readsPerSecond) {
        c->readsThisSecond = 0;
        ++c->now;
    }
    return t;
}

std::int32_t (*clockRead)(void*) = systemSeconds;
void* clockContext = nullptr;

} // namespace

std::int32_t clockSeconds() {
    return clockRead(clockContext);
}

void setClockSource(std::int32_t (*read)(void* context), void* context) {
    clockRead = read ? read : systemSeconds;
    clockContext = read ? context : nullptr;
}

void useSystemClock() {
    setClockSource(nullptr, nullptr);
}

void currentClockSource(std::int32_t (**read)(void* context), void** context) {
    *read = clockRead;
    *context = clockContext;
}

void useSteppingClock(SteppingClock* clock) {
    setClockSource(steppingSeconds, clock);
}
