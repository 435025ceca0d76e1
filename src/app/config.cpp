#include "app/config.h"

#include "app/globals.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>

const char* const kConfigPath = "data/init.txt";

namespace {

// Defaults that a value of 0 (or one without digits) falls back to.
const int kDefaultWidth = 800;
const int kDefaultHeight = 600;
const int kDefaultColorBits = 16;
const int kDefaultTextureFilter = 2;  // linear, nearest mipmap: the best filter every driver has

// A folder opens with fopen and then reads as an empty file, and a FIFO
// would block the start: only a readable regular file counts as the file.
// O_NONBLOCK keeps the open itself from waiting on a FIFO.
FILE* openConfigFile(const char* path) {
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat info;
    FILE* file = nullptr;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) file = ::fdopen(fd, "rb");
    if (!file) ::close(fd);
    return file;
}

}  // namespace

int configInteger(const char* text) {
    const long value = std::strtol(text, nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

int readConfigLine(FILE* file, char* line, char* key, char* value, int size) {
    if (!std::fgets(line, size, file)) {
        line[0] = '\0';
        return 0;
    }
    int keyLength = 0;
    int valueLength = 0;
    bool onValue = false;
    for (const char* c = line; *c; ++c) {
        if (*c == ' ' || *c == '\t') continue;
        if (*c == '\n' || *c == '/') break;
        if (*c == '=') {
            onValue = true;
            continue;
        }
        // The line holds at most size - 1 characters, so neither side can
        // outgrow its buffer; the check keeps that true for any caller.
        if (onValue) {
            if (valueLength < size - 1) value[valueLength++] = *c;
        } else {
            if (keyLength < size - 1) key[keyLength++] = *c;
        }
    }
    key[keyLength] = '\0';
    value[valueLength] = '\0';
    return 1;
}

int readStartupConfigFile(const char* path) {
    FILE* file = openConfigFile(path);
    if (!file) return 1;
    char line[kConfigLineSize];
    char key[kConfigLineSize];
    char value[kConfigLineSize];
    int ask = 0;
    while (readConfigLine(file, line, key, value)) {
        const int number = configInteger(value);
        for (char* c = key; *c; ++c) *c = static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
        if (std::strcmp(key, "width") == 0) {
            configWidth = number;
        } else if (std::strcmp(key, "height") == 0) {
            configHeight = number;
        } else if (std::strcmp(key, "colorbit") == 0) {
            configColorBits = number;
        } else if (std::strcmp(key, "fullscreen") == 0) {
            switch (value[0]) {
                case 'A': case 'a': case 'Y': case 'y': fullscreen = 1; break;  // "Ano" is Slovak for yes
                case 'N': case 'n': fullscreen = 0; break;
                case 'M': case 'm': ask = 1; break;  // "maybe": ask at start
                default: break;
            }
        } else if (std::strcmp(key, "language") == 0) {
            if (number == 0) isEnglish = 1;
            if (number == 1) isEnglish = 0;
        }
    }
    std::fclose(file);
    if (configWidth == 0) configWidth = kDefaultWidth;
    if (configHeight == 0) configHeight = kDefaultHeight;
    if (configColorBits == 0) configColorBits = kDefaultColorBits;
    return ask;
}

int readStartupConfig() { return readStartupConfigFile(kConfigPath); }

int readTextureFilterFile(const char* path, int& textureFilter) {
    FILE* file = openConfigFile(path);
    if (!file) {
        textureFilter = kDefaultTextureFilter;
        return 0;
    }
    char line[kConfigLineSize];
    char key[kConfigLineSize];
    char value[kConfigLineSize];
    textureFilter = -1;
    while (readConfigLine(file, line, key, value)) {
        if (std::strcmp(key, "filterForTexture") == 0) textureFilter = configInteger(value);
    }
    std::fclose(file);
    if (textureFilter < 0 || textureFilter > 3) textureFilter = kDefaultTextureFilter;
    return 1;
}
