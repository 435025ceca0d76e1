// Fakes of the platform layer's replaceable services, for tests that must
// not depend on a real desktop or on wall-clock time. Install with
// platform::setDesktop(&fake) / platform::setClock(&fake); the Scoped*
// helpers restore the real services when they go out of scope.
#pragma once

#include "platform/platform.h"

class FakeDesktop : public platform::Desktop {
public:
    bool cursorPosition(platform::Point& screen) override {
        screen = cursor;
        return true;
    }
    void setCursorPosition(platform::Point screen) override {
        cursor = screen;
        ++warps;
    }
    int showCursor(bool show) override { return show ? ++displayCounter : --displayCounter; }
    bool windowRect(platform::Rect& screen) override {
        screen = window;
        return true;
    }
    bool clientRect(platform::Rect& client) override {
        client = {0, 0, clientWidth, clientHeight};
        return true;
    }
    platform::Rect adjustedWindowRect(int width, int height, bool fullscreenStyle) override {
        if (fullscreenStyle) return {0, 0, width, height};
        return {-border, -border - caption, width + border, height + border};
    }

    platform::Point cursor{400, 300};
    int warps = 0;
    int displayCounter = 0;  // ShowCursor's counter: >= 0 visible
    platform::Rect window{0, 0, 800, 600};
    int clientWidth = 800;
    int clientHeight = 600;
    int border = 0;
    int caption = 0;
};

class FakeClock : public platform::Clock {
public:
    bool performanceFrequency(int64_t& ticksPerSecond) override {
        ticksPerSecond = frequency;
        return hasCounter;
    }
    int64_t performanceCounter() override { return counter; }
    uint32_t milliseconds() override { return millis; }

    // Moves both time sources on by the given seconds.
    void advance(double seconds) {
        counter += static_cast<int64_t>(seconds * static_cast<double>(frequency) + 0.5);
        millis += static_cast<uint32_t>(seconds * 1000.0 + 0.5);
    }

    bool hasCounter = true;
    int64_t frequency = 1000000;
    int64_t counter = 0;
    uint32_t millis = 0;
};

struct ScopedDesktop {
    explicit ScopedDesktop(platform::Desktop* fake) { platform::setDesktop(fake); }
    ~ScopedDesktop() { platform::setDesktop(nullptr); }
};

struct ScopedClock {
    explicit ScopedClock(platform::Clock* fake) { platform::setClock(fake); }
    ~ScopedClock() { platform::setClock(nullptr); }
};
