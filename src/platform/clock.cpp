// The real clock: SDL's performance counter and its millisecond tick count.
#include "platform/platform.h"

#include <SDL.h>

namespace platform {
namespace {

class SdlClock : public Clock {
public:
    bool performanceFrequency(int64_t& ticksPerSecond) override {
        ticksPerSecond = static_cast<int64_t>(SDL_GetPerformanceFrequency());
        return ticksPerSecond > 0;
    }
    int64_t performanceCounter() override { return static_cast<int64_t>(SDL_GetPerformanceCounter()); }
    uint32_t milliseconds() override { return SDL_GetTicks(); }
};

SdlClock realClock;
Clock* current = &realClock;

}  // namespace

Clock& clock() { return *current; }

void setClock(Clock* replacement) { current = replacement ? replacement : &realClock; }

}  // namespace platform
