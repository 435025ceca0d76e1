#include "base/config.h"

#include "base/globals.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cmath>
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

// What the file writes, for a note: the key and value without the carriage
// return that stays in them.
std::string shown(const std::string& text) {
    std::string out = text;
    while (!out.empty() && out.back() == '\r') out.pop_back();
    return out;
}

std::string settingText(const std::string& key, const char* value) {
    const std::string v = shown(value);
    if (key == "=") return "= " + v;  // a line without a key
    return v.empty() ? shown(key) : shown(key) + " = " + v;
}

// A sign, then a digit: the C library's conversion reads a number.
bool hasDigits(const char* text) {
    if (*text == '+' || *text == '-') ++text;
    return std::isdigit(static_cast<unsigned char>(*text)) != 0;
}

// The number a value writes, as a decimal number is written (sign, digits,
// fraction, exponent), the rest ignored: 1e30 is not 1, and a number beyond
// the int range is not the nearest int. False without leading digits.
bool decimalNumber(const char* text, double& number) {
    if (!hasDigits(text)) return false;
    size_t n = 0;
    auto digits = [&] {
        while (std::isdigit(static_cast<unsigned char>(text[n]))) ++n;
    };
    if (text[n] == '+' || text[n] == '-') ++n;
    digits();
    if (text[n] == '.') {
        ++n;
        digits();
    }
    if (text[n] == 'e' || text[n] == 'E') {
        size_t e = n + 1;
        if (text[e] == '+' || text[e] == '-') ++e;
        if (std::isdigit(static_cast<unsigned char>(text[e]))) {
            n = e;
            digits();
        }
    }
    number = std::strtod(std::string(text, n).c_str(), nullptr);
    return true;
}

class ConfigNotes {
public:
    explicit ConfigNotes(std::vector<ConfigNote>* out) : out_(out) {}
    void nextLine() { ++line_; }
    void atStart(const std::string& text) { add(true, text); }
    void unused(const std::string& key, const char* value, const std::string& why) {
        add(false, settingText(key, value) + ": " + why);
    }

private:
    void add(bool start, const std::string& text) {
        if (out_) out_->push_back(ConfigNote{line_, start, text});
    }
    std::vector<ConfigNote>* out_;
    int line_ = 0;
};

struct WindowValue {
    const char* what;  // "window width (1 to 16384 pixels)"
    int high;
    int fallback;
};

const WindowValue kWidth{"window width (1 to 16384 pixels)", kMaxWindowSide, kDefaultWidth};
const WindowValue kHeight{"window height (1 to 16384 pixels)", kMaxWindowSide, kDefaultHeight};
const WindowValue kColorBits{"colour depth (1 to 32 bits)", kMaxColorBits, kDefaultColorBits};

// width, height or colorbit: the number, or 0 (which the defaults replace)
// when the value is none a window can have: a negative width would open a
// 1 x 1 window, and a number beyond the int range is no size at all.
int windowSetting(const std::string& key, const char* value, const WindowValue& kind, ConfigNotes& said) {
    const std::string fallback = "the default " + std::to_string(kind.fallback);
    double number = 0.0;
    if (!decimalNumber(value, number)) {
        said.unused(key, value, shown(value).empty() ? "no value: " + fallback : "not a number: " + fallback);
        return 0;
    }
    const double whole = std::trunc(number);
    if (whole == 0.0) return 0;
    if (!(whole >= 1.0 && whole <= kind.high)) {
        said.atStart(settingText(key, value) + ": not a " + kind.what + "; " + fallback + " instead");
        return 0;
    }
    const int taken = static_cast<int>(whole);
    if (&kind == &kColorBits && taken != 8 && taken != 15 && taken != 16 && taken != 24 && taken != 32)
        said.unused(key, value, "displays offer 8, 15, 16, 24 or 32 bits: the nearest depth is taken");
    return taken;
}

// A line whose key is none of the start-up reader's: the texture filter's,
// or one that nothing reads.
void otherKey(const std::string& key, const char* value, ConfigNotes& said) {
    if (key.empty()) {
        if (!shown(value).empty()) said.unused("=", value, "a value without a key, ignored");
        return;
    }
    if (key == "filterForTexture") {
        const int filter = configInteger(value);
        if (!hasDigits(value))
            said.unused(key, value, "not a number: read as 0 (nearest)");
        else if (filter < 0 || filter > 3)
            said.unused(key, value, "not 0 to 3: the default 2 (linear, nearest mipmap)");
        return;
    }
    std::string lower = key;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (shown(lower) == "filterfortexture")
        said.unused(key, value, "unknown key, ignored: the texture filter's key is filterForTexture, in this case");
    else
        said.unused(key, value, "unknown key, ignored");
}

}  // namespace

int configInteger(const char* text) {
    const long value = std::strtol(text, nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

namespace {

// After a line that filled the buffer: reads to the line's end. True when
// anything but blanks (and NULs, which end a line's text) comes before a
// comment or the end; the head itself may already be in a comment.
bool restHoldsMore(FILE* file, const char* head) {
    bool more = false;
    bool inComment = std::strchr(head, '/') != nullptr;
    for (int c = std::getc(file); c != EOF && c != '\n'; c = std::getc(file)) {
        if (inComment || c == ' ' || c == '\t' || c == '\r' || c == '\0') continue;
        if (c == '/')
            inComment = true;
        else
            more = true;
    }
    return more;
}

}  // namespace

int readConfigLine(FILE* file, char* line, char* key, char* value, int size, bool* skipped) {
    if (skipped) *skipped = false;
    // fgets writes its terminator into the last byte only when it filled
    // the buffer; NUL bytes in the line make its length no guide.
    line[size - 1] = 'x';
    if (!std::fgets(line, size, file)) {
        line[0] = '\0';
        return 0;
    }
    if (line[size - 1] == '\0' && line[size - 2] != '\n' && restHoldsMore(file, line)) {
        // Its tail would read as a setting of its own (2 MB of blanks, then
        // width=3000): the line is not what its head says.
        key[0] = '\0';
        value[0] = '\0';
        if (skipped) *skipped = true;
        return 1;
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

int readStartupConfigFile(const char* path, std::vector<ConfigNote>* notes) {
    FILE* file = openConfigFile(path);
    if (!file) return 1;
    char line[kConfigLineSize];
    char key[kConfigLineSize];
    char value[kConfigLineSize];
    int ask = 0;
    bool skipped = false;
    ConfigNotes said(notes);
    while (readConfigLine(file, line, key, value, kConfigLineSize, &skipped)) {
        said.nextLine();
        if (skipped) {
            said.atStart("a line longer than 99 characters: skipped whole");
            continue;
        }
        const int number = configInteger(value);
        const std::string written = key;
        for (char* c = key; *c; ++c) *c = static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
        if (std::strcmp(key, "width") == 0) {
            configWidth = windowSetting(written, value, kWidth, said);
        } else if (std::strcmp(key, "height") == 0) {
            configHeight = windowSetting(written, value, kHeight, said);
        } else if (std::strcmp(key, "colorbit") == 0) {
            configColorBits = windowSetting(written, value, kColorBits, said);
        } else if (std::strcmp(key, "fullscreen") == 0) {
            switch (value[0]) {
                case 'A':
                case 'a':
                case 'Y':
                case 'y': fullscreen = 1; break;  // "Ano" is Slovak for yes
                case 'N':
                case 'n': fullscreen = 0; break;
                case 'M':
                case 'm': ask = 1; break;  // "maybe": ask at start
                default: said.unused(written, value, "not Y (or A), N or M: no effect"); break;
            }
        } else if (std::strcmp(key, "language") == 0) {
            if (number == 0) isEnglish = 1;
            if (number == 1) isEnglish = 0;
            if (!hasDigits(value))
                said.unused(written, value, "not a number: read as 0 (English)");
            else if (number != 0 && number != 1)
                said.unused(written, value, "not 0 (English) or 1 (Slovak): no effect");
        } else {
            otherKey(written, value, said);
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
