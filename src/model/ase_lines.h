// The scene reader's source of lines: what fgets with a 255-byte buffer
// would give, read from the file in large blocks. Private to src/model.
#pragma once

#include <cstddef>
#include <cstdio>

namespace ase {

class LineSource {
public:
    // At most this many characters per line; a longer line comes as several.
    static constexpr size_t kLineLimit = 254;

    explicit LineSource(FILE* file) : file_(file) {}
    LineSource(const LineSource&) = delete;
    LineSource& operator=(const LineSource&) = delete;

    // Reads the next line, its '\n' included, or the next kLineLimit
    // characters of a longer one, and copies it without its leading tabs and
    // spaces into `line` (room for kLineLimit + 1), NUL-terminated; `length`
    // is what strlen(line) gives (shorter than what was copied when the file
    // holds a NUL there). The blanks count towards the limit, so the pieces
    // of a long line are those of fgets. False at the end of the file (or on
    // a read error) with nothing read.
    bool next(char* line, size_t& length);

    // Bytes handed out so far: where the next line starts.
    long offset() const { return offset_; }

private:
    bool refill();

    FILE* file_;
    long offset_ = 0;
    size_t begin_ = 0;
    size_t end_ = 0;
    bool blockHoldsNul_ = false;  // the current block has a NUL byte somewhere
    char block_[1 << 16];
};

}  // namespace ase
