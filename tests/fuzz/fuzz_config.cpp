// The configuration file through both of its readers: the start-up
// settings and the Scene's texture filter.
#include "base/config.h"
#include "base/globals.h"
#include "fuzz_support.h"

// Feeds one input, as a file, first to the start-up reader and then to the texture filter reader.
// The globals get valid values before each read, so nothing carries over from an earlier input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::ScratchFile file("init.txt");
    file.write(data, size);

    configWidth = 800;
    configHeight = 600;
    configColorBits = 16;
    fullscreen = 1;
    isEnglish = 1;
    const int ask = readStartupConfigFile(file.path());
    if (ask != 0 && ask != 1) fuzz::broken("the question flag is neither 0 nor 1");
    if (configWidth == 0 || configHeight == 0 || configColorBits == 0) fuzz::broken("a zero display setting");
    if (fullscreen > 1 || (isEnglish != 0 && isEnglish != 1)) fuzz::broken("a flag outside 0 and 1");

    // Starts outside 0..3, so a reader that leaves the filter unset fails the range check.
    int filter = -7;
    if (readTextureFilterFile(file.path(), filter) != 1) fuzz::broken("an existing file reported unreadable");
    if (filter < 0 || filter > 3) fuzz::broken("a texture filter outside 0..3");
    return 0;
}
