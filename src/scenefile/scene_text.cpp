// A scene file's bytes as text, for the inspector's word on a scene that
// read as nothing: the readers take 8-bit text, so a file written otherwise
// is read as no scene at all, and what it is tells the author what to do.
#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "scenefile/scene_file.h"

namespace scenefile {

namespace {

// Bytes looked at to tell text from UTF-16 and from binary data.
constexpr size_t kSampleBytes = 64 * 1024;

// UTF-16 puts a NUL beside nearly every ASCII character; binary data has
// NULs, or control characters, anywhere. A text scene has neither.
void classify(const unsigned char* b, size_t n, TextSigns& signs) {
    if (n >= 2 && ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF))) {
        signs.utf16 = true;
        return;
    }
    size_t evenNuls = 0, oddNuls = 0, control = 0;
    for (size_t i = 0; i < n; ++i) {
        if (b[i] == 0)
            (i % 2 ? oddNuls : evenNuls) += 1;
        else if (b[i] < 0x20 && b[i] != '\t' && b[i] != '\n' && b[i] != '\r')
            ++control;
    }
    const size_t pairs = n / 2;
    const size_t nulHalf = evenNuls > oddNuls ? evenNuls : oddNuls;
    const size_t otherHalf = evenNuls > oddNuls ? oddNuls : evenNuls;
    if (pairs > 0 && nulHalf * 10 >= pairs * 9 && otherHalf * 10 <= pairs) {
        signs.utf16 = true;
        return;
    }
    signs.binary = evenNuls + oddNuls > 0 || control * 10 > n;
}

}  // namespace

TextSigns textSigns(const char* path) {
    static const char kObject[] = "*GEOMOBJECT";
    constexpr size_t kWord = sizeof kObject - 1;
    TextSigns signs;
    std::ifstream in(path, std::ios::binary);
    // Each block after the first starts with the previous one's last bytes,
    // so that the keyword across a block's edge is seen.
    std::vector<char> block(kWord - 1 + kSampleBytes);
    size_t kept = 0;
    bool first = true;
    for (;;) {
        in.read(block.data() + kept, static_cast<std::streamsize>(kSampleBytes));
        const size_t got = static_cast<size_t>(in.gcount());
        if (first) {
            classify(reinterpret_cast<const unsigned char*>(block.data()), got, signs);
            if (signs.utf16 || signs.binary) return signs;
            first = false;
        }
        const size_t n = kept + got;
        if (n >= kWord && memmem(block.data(), n, kObject, kWord)) {
            signs.geomObject = true;
            return signs;
        }
        if (got == 0) return signs;
        kept = std::min(n, kWord - 1);
        std::memmove(block.data(), block.data() + n - kept, kept);
    }
}

}  // namespace scenefile
