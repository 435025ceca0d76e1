// Lines out of large blocks: one read per 64 KiB instead of a locked stream
// call per line.
#include "model/ase_lines.h"

#include <cstring>

namespace ase {

bool LineSource::refill() {
    begin_ = 0;
    end_ = std::fread(block_, 1, sizeof block_, file_);
    // Looked for once a block, so that lines need no strlen of their own.
    blockHoldsNul_ = std::memchr(block_, '\0', end_) != nullptr;
    return end_ > 0;
}

bool LineSource::next(char* line, size_t& length) {
    size_t read = 0;  // characters of the file, blanks included
    length = 0;       // characters copied
    bool leading = true;
    bool nulPossible = false;
    while (read < kLineLimit) {
        if (begin_ == end_ && !refill()) break;
        nulPossible = nulPossible || blockHoldsNul_;
        size_t want = end_ - begin_;
        if (want > kLineLimit - read) want = kLineLimit - read;
        const char* from = block_ + begin_;
        if (leading) {
            size_t blanks = 0;
            while (blanks < want && (from[blanks] == ' ' || from[blanks] == '\t')) ++blanks;
            read += blanks;
            begin_ += blanks;
            if (blanks == want) continue;  // blanks up to the block's end or the limit
            leading = false;
            from += blanks;
            want -= blanks;
        }
        const char* newline = static_cast<const char*>(std::memchr(from, '\n', want));
        const size_t take = newline ? static_cast<size_t>(newline - from) + 1 : want;
        std::memcpy(line + length, from, take);
        length += take;
        read += take;
        begin_ += take;
        if (newline) break;
    }
    offset_ += static_cast<long>(read);
    line[length] = '\0';
    if (nulPossible) length = std::strlen(line);
    return read > 0;
}

}  // namespace ase
