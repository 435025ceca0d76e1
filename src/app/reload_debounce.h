// Several writes in a row make one reload: a change is acted on once no
// further change has come for a quiet time. An exporter that writes the
// scene and then each texture, or an editor that saves through a temporary
// file, gives a burst of changes; the reload waits for the end of it.
// Pure: time arrives in milliseconds of a clock that wraps at 2^32.
#pragma once

#include <cstdint>

class ReloadDebounce {
public:
    explicit ReloadDebounce(uint32_t quietMilliseconds) : quiet_(quietMilliseconds) {}

    void noteChange(uint32_t now);
    // True once per burst: the first call at least the quiet time after the
    // burst's last change.
    bool due(uint32_t now);
    bool pending() const { return pending_; }

private:
    uint32_t quiet_;
    uint32_t last_ = 0;
    bool pending_ = false;
};
