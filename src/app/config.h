// The start-up configuration file, data/init.txt: key=value lines.
//
// Line rules (shared by both readers, see readConfigLine): blanks and tabs are
// dropped everywhere, '/' starts a comment, the first '=' splits key from
// value, a carriage return stays in the text, lines are taken at most 99
// characters at a time (the rest of a longer line reads as a line of its own).
// A missing file is never an error: every setting has a default. Anything but
// a readable regular file (a folder, a FIFO, a device) counts as missing.
// Nothing here writes the file.
#pragma once

#include <cstdio>

// Bytes of the line, key and value buffers; a line is read 99 characters at a time.
constexpr int kConfigLineSize = 100;

extern const char* const kConfigPath;  // "data/init.txt", relative to the working directory

// Reads one line into `line` and splits it into `key` and `value` (each
// `size` bytes, always terminated). 1 when a line was read; 0 at the end of
// the file, with `line` emptied.
int readConfigLine(FILE* file, char* line, char* key, char* value, int size = kConfigLineSize);

// Display and language settings from data/init.txt into configWidth,
// configHeight, configColorBits, fullscreen and isEnglish. 1 when the
// full-screen question is to be asked (no file, or a "fullscreen" value
// starting with M), else 0.
int readStartupConfig();
int readStartupConfigFile(const char* path);  // the same, from another file (tests)

// The texture filter 0..3 from the key "filterForTexture" (case-sensitive):
// 2 when the file is missing, has no such line or gives a value outside 0..3.
// 1 when the file was read, 0 when it could not be opened.
int readTextureFilterFile(const char* path, int& textureFilter);

// Decimal conversion as the C library's atoi reads it (optional sign, leading
// digits, the rest ignored, 0 without digits), but saturating at the int range
// where atoi's result would be undefined.
int configInteger(const char* text);
