/*
 * Picks one of two clock sources once, at construction; elapsed and restart then follow
 * highResolution, so the start reading and the tick scale stay in the same unit.
 */
#include "base/timer.h"

namespace {

const int64_t kMillisecondsPerSecond = 1000;

}  // namespace

Timer::Timer(platform::Clock& clock)
    : frequency(0), secondsPerTick(0.0f), startMillis(0), highResolution(false), startCount(0), clock_(&clock) {
    // A reported frequency of 0 also takes the millisecond path, which keeps the division below
    // defined.
    if (clock_->performanceFrequency(frequency) && frequency > 0) {
        startCount = clock_->performanceCounter();
        highResolution = true;
        secondsPerTick = static_cast<float>(1.0 / static_cast<double>(frequency));
    } else {
        highResolution = false;
        startMillis = clock_->milliseconds();
        frequency = kMillisecondsPerSecond;
        secondsPerTick = 0.001f;
    }
}

long double Timer::elapsed() const {
    if (highResolution) {
        const int64_t ticks = clock_->performanceCounter() - startCount;
        return static_cast<long double>(ticks) * secondsPerTick;
    }
    // From 4294967290 to 4 gives 10 ms; a gap of 2^32 ms (about 49.7 days) or more loses whole
    // wraps.
    const uint32_t millis = clock_->milliseconds() - startMillis;
    return static_cast<long double>(millis) * secondsPerTick;
}

void Timer::restart() {
    if (highResolution) {
        startCount = clock_->performanceCounter();
    } else {
        startMillis = clock_->milliseconds();
    }
}
