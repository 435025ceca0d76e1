// Frame timer: wall-clock seconds between readings, on the platform clock's
// performance counter, or on its millisecond count where there is none.
//
// Cost: one clock read and one multiplication per call; no allocation.
// The millisecond difference is taken in unsigned 32-bit arithmetic, so a
// wrap of the counter between two readings still gives the true difference.
#pragma once

#include "platform/platform.h"

#include <cstdint>

class Timer {
public:
    // Chooses the mode and takes the first reading: the timer runs from here.
    // The clock must outlive the timer; by default the platform's current one.
    explicit Timer(platform::Clock& clock = platform::clock());

    long double elapsed() const;  // seconds since the last restart (or construction)
    void restart();

    int64_t frequency;     // ticks per second; 1000 without a performance counter
    float secondsPerTick;  // 1 / frequency
    uint32_t startMillis;  // millisecond reading at the last restart; 0 with the counter
    bool highResolution;   // the performance counter is in use
    int64_t startCount;    // counter reading at the last restart; 0 without it

private:
    platform::Clock* clock_;
};
