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
    length = 0;
    bool nulPossible = false;
    while (length < kLineLimit) {
        if (begin_ == end_ && !refill()) break;
        nulPossible = nulPossible || blockHoldsNul_;
        size_t want = end_ - begin_;
        if (want > kLineLimit - length) want = kLineLimit - length;
        const char* from = block_ + begin_;
        const char* newline = static_cast<const char*>(std::memchr(from, '\n', want));
        const size_t take = newline ? static_cast<size_t>(newline - from) + 1 : want;
        std::memcpy(line + length, from, take);
        length += take;
        begin_ += take;
        if (newline) break;
    }
    offset_ += static_cast<long>(length);
    line[length] = '\0';
    const bool any = length > 0;
    if (nulPossible) length = std::strlen(line);
    return any;
}

}  // namespace ase
