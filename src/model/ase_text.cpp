// Line-level helpers of the scene reader.
#include "model/ase_text.h"

#include "model/ase_numbers.h"

#include <cfloat>
#include <cmath>
#include <cstring>

namespace ase {

bool matchesWithTab(const char* line, const char* keyword) {
    bool tabSeen = false;
    for (; *keyword; ++keyword, ++line) {
        if (*keyword == ' ' && *line == '\t') {
            tabSeen = true;
        } else if (*keyword != *line) {
            return false;
        }
    }
    return tabSeen;
}

void readQuoted(const char* line, char* out, int capacity) {
    int n = 0;
    const char* p = std::strchr(line, '"');
    if (p) {
        // A line without its closing quote ends at its line break.
        for (++p; *p && *p != '"' && *p != '\n' && *p != '\r' && n < capacity - 1; ++p) out[n++] = *p;
    }
    out[n] = '\0';
}

bool readInt(const char* text, int32_t& value) {
    long v = 0;
    parseLong(text, v);  // out of range: LONG_MIN or LONG_MAX, refused below
    if (v < INT32_MIN || v > INT32_MAX) return false;
    value = static_cast<int32_t>(v);
    return true;
}

float readFloat(const char* text) {
    double d = 0.0;
    parseDouble(text, d);
    // Narrowing a double beyond the float range is undefined; take the
    // infinity that the hardware would give.
    if (std::isfinite(d) && std::fabs(d) > FLT_MAX) return d > 0 ? HUGE_VALF : -HUGE_VALF;
    return static_cast<float>(d);
}

}  // namespace ase
