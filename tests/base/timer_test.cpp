/*
 * Checks Timer against a hand-set fake clock, so every elapsed time is known in advance and
 * nothing has to wait. The clock's fields are filled in before the Timer is built, since its mode,
 * frequency and start counts are compared right after construction. One table takes counter and
 * millisecond timing through the same steps.
 */
#include "base/timer.h"

#include "support/fake_platform.h"

#include <gtest/gtest.h>

namespace {

TEST(Timer, ModesAndReadings) {
    const struct {
        const char* name;
        bool hasCounter;
        int64_t frequency;
        uint32_t startMillis;  // millisecond count at construction
        bool highResolution;
        int64_t expectedFrequency;
    } cases[] = {
        {"performance counter", true, 1000000, 0, true, 1000000},
        {"nanosecond counter", true, 1000000000, 0, true, 1000000000},
        {"millisecond fallback", false, 1000000, 12345, false, 1000},
        {"fallback across the wrap", false, 1000000, 0xFFFFFFFEu, false, 1000},
        {"counter with zero frequency", true, 0, 7, false, 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeClock clock;
        clock.hasCounter = c.hasCounter;
        clock.frequency = c.frequency;
        clock.counter = 5000;
        clock.millis = c.startMillis;
        Timer timer(clock);
        EXPECT_EQ(timer.highResolution, c.highResolution);
        EXPECT_EQ(timer.frequency, c.expectedFrequency);
        // The start value of the source not in use stays 0.
        EXPECT_EQ(timer.startCount, c.highResolution ? 5000 : 0);
        EXPECT_EQ(timer.startMillis, c.highResolution ? 0u : c.startMillis);
        EXPECT_EQ(timer.elapsed(), 0.0L);

        // At 1000000 Hz this adds 5000 counts. With a zero frequency it adds nothing, so there the
        // 5 ms can come only from the tick count.
        clock.counter += c.frequency / 200;  // 5 ms on the counter
        // From 0xFFFFFFFE, five ticks lead to 3, and 3 - 0xFFFFFFFE is 5 again in unsigned 32-bit
        // arithmetic.
        clock.millis += 5;                   // 5 ms on the tick count, wrapping in one case
        EXPECT_NEAR(static_cast<double>(timer.elapsed()), 0.005, 1e-6);
        EXPECT_NEAR(static_cast<double>(timer.elapsed()), 0.005, 1e-6) << "elapsed must not restart";

        timer.restart();
        EXPECT_EQ(timer.elapsed(), 0.0L);
        clock.counter += c.frequency / 4;
        clock.millis += 250;
        EXPECT_NEAR(static_cast<double>(timer.elapsed()), 0.25, 1e-5);
    }
}

TEST(Timer, DefaultsToThePlatformClock) {
    FakeClock clock;
    clock.hasCounter = false;
    clock.millis = 100;
    // Must be in place before the Timer, which is given no clock of its own.
    ScopedClock scoped(&clock);
    Timer timer;
    clock.millis = 140;
    EXPECT_NEAR(static_cast<double>(timer.elapsed()), 0.04, 1e-6);
}

}  // namespace
