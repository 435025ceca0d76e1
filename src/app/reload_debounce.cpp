#include "app/reload_debounce.h"

void ReloadDebounce::noteChange(uint32_t now) {
    last_ = now;
    pending_ = true;
}

bool ReloadDebounce::due(uint32_t now) {
    // Unsigned difference: right across the clock's wrap-around.
    if (!pending_ || now - last_ < quiet_) return false;
    pending_ = false;
    return true;
}
