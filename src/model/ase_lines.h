// The scene reader's source of lines: the pieces that fgets with a 255-byte
// buffer would give, handed out in place from large blocks of the file.
// Private to src/model.
#pragma once

#include <cstddef>
#include <memory>

namespace ase {

// What the block and brace tests need to know of a line, found while looking
// for its end. As for any test on the NUL-terminated line, a NUL inside it
// hides what follows from the braces, but not the line break: the line is
// counted, so that the lines after it are named by their own numbers.
struct LineFacts {
    bool endsLine;  // the piece ends its physical line
    bool opens;     // holds '{'
    bool closes;    // holds '}'
};

class LineSource {
public:
    // At most this many characters per line; a longer line comes as several.
    static constexpr size_t kLineLimit = 254;
    // Bytes readable after the end of any line, for comparisons of a fixed
    // length that may run past it: more than the longest keyword.
    static constexpr size_t kReadablePast = 64;

    // Reads the open file `fd` from byte `begin` to its end.
    LineSource(int fd, long begin);
    LineSource(const LineSource&) = delete;
    LineSource& operator=(const LineSource&) = delete;

    // The next line, its '\n' included, or the next kLineLimit characters of
    // a longer one, without its leading tabs and spaces and NUL-terminated in
    // place: valid until the next call. The blanks count towards the limit,
    // so the pieces of a long line are those of fgets. Null at the end of the
    // file (or on a read error) with nothing read.
    char* next(LineFacts& facts);

    // Where the next line starts, in bytes from the start of the file.
    long offset() const { return blockStart_ + static_cast<long>(begin_); }

    // Continues at byte `offset`, which must start a line.
    void seek(long offset);

    // False once a line came in pieces (longer than kLineLimit) or held a NUL.
    bool allWhole() const { return allWhole_; }
    // A plain count of braces over the lines so far, for a second reader
    // that finds blocks that way: a line opens a block when it holds '{',
    // otherwise closes one (if any is open) when it holds '}'. The depth
    // before the next line, and how many lines with a brace came at depth 0.
    long braceDepth() const { return braceDepth_; }
    long braceLinesAtDepth0() const { return braceLinesAtDepth0_; }

private:
    bool refill();

    int fd_;
    long blockStart_;  // file offset of block_[0]
    size_t begin_ = 0;
    size_t end_ = 0;
    bool atEnd_ = false;
    char* terminator_ = nullptr;  // where the last line's NUL was written
    char saved_ = 0;              // the byte it replaced
    bool allWhole_ = true;
    long braceDepth_ = 0;
    long braceLinesAtDepth0_ = 0;
    std::unique_ptr<char[]> block_;
};

}  // namespace ase
