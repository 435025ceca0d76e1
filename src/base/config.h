// The start-up configuration file, data/init.txt: key=value lines.
//
// Line rules (shared by both readers, see readConfigLine): blanks and tabs are
// dropped everywhere, '/' starts a comment, the first '=' splits key from
// value, a carriage return stays in the text, a line holds at most 99
// characters: a longer one is skipped whole (unless all it holds beyond them
// is blanks or a comment), never split into a second setting.
// A missing file is never an error: every setting has a default. Anything but
// a readable regular file (a folder, a FIFO, a device) counts as missing.
// Nothing here writes the file.
//
// Window settings the display cannot take (a width or height outside
// 1..kMaxWindowSide, a colour depth outside 1..kMaxColorBits, also numbers
// beyond the int range and written with an exponent) fall back to their
// defaults with a note; 0 or a value without digits falls back silently.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// Bytes of the line, key and value buffers; a line is read 99 characters at a time.
constexpr int kConfigLineSize = 100;

extern const char* const kConfigPath;  // "data/init.txt", relative to the working directory

// The largest client width or height, and colour depth, a setting may ask for.
constexpr int kMaxWindowSide = 16384;
constexpr int kMaxColorBits = 32;

// Something in the file that was not taken as written.
struct ConfigNote {
    int line = 0;          // from 1
    bool atStart = false;  // the program says it at start-up; the rest only the inspector
    std::string text;      // "width = -800: not a window size (1 to 16384 pixels); 800 is used"
};

// Reads one line into `line` and splits it into `key` and `value` (each
// `size` bytes, always terminated). 1 when a line was read; 0 at the end of
// the file, with `line` emptied. A line longer than size - 1 characters is
// read to its end; when more than blanks and a comment lie beyond them, its
// key and value are empty and `skipped` (if given) is set.
int readConfigLine(FILE* file, char* line, char* key, char* value, int size = kConfigLineSize, bool* skipped = nullptr);

// Display and language settings from data/init.txt into configWidth,
// configHeight, configColorBits, fullscreen and isEnglish. 1 when the
// full-screen question is to be asked (no file, or a "fullscreen" value
// starting with M), else 0. With `notes`, what was not taken as written is
// appended to it, the texture filter's line included.
int readStartupConfig();
int readStartupConfigFile(const char* path, std::vector<ConfigNote>* notes = nullptr);

// The texture filter 0..3 from the key "filterForTexture" (case-sensitive):
// 2 when the file is missing, has no such line or gives a value outside 0..3.
// 1 when the file was read, 0 when it could not be opened.
int readTextureFilterFile(const char* path, int& textureFilter);

// Decimal conversion as the C library's atoi reads it (optional sign, leading
// digits, the rest ignored, 0 without digits), but saturating at the int range
// where atoi's result would be undefined.
int configInteger(const char* text);
