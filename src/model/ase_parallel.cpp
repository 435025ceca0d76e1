// Large scene files on several threads, with the result of one reader going
// through the file in order.
//
// The file is cut before top-level *GEOMOBJECT lines into pieces, which other
// threads read ahead, each as if the top level began there, while this thread
// reads the first piece. Where a piece turns out to start where the top level
// really stands, what it read is exactly what reading on would give (a top
// level line depends on nothing before it but the line number, the memory
// claimed so far and the materials, all accounted for below), so it is taken
// over; anywhere else, and for any piece that failed, met a material list or
// would exceed the memory bound, this reader reads on in order, so that every
// message and line number is its own.
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#include "model/ase_reader.h"

namespace ase {

namespace {

ParallelReading reading;

constexpr int kMaxThreads = 8;
// Bytes read at a time while looking for a place to cut.
constexpr size_t kSearchWindow = size_t(1) << 16;
const char kCutBefore[] = "\n*GEOMOBJECT";
constexpr size_t kCutLength = sizeof kCutBefore - 1;

int threadsToUse() {
    int threads = reading.threads;
    if (threads <= 0) {
        cpu_set_t set;
        CPU_ZERO(&set);
        threads = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
    }
    return std::min(threads, kMaxThreads);
}

// The start of the first line at or after `from` (and before `limit`) that
// begins with *GEOMOBJECT; -1 when there is none.
long cutAfter(int fd, long from, long limit) {
    std::vector<char> window(kSearchWindow + kCutLength);
    for (long at = from; at < limit; at += static_cast<long>(kSearchWindow)) {
        // The window begins one byte early so that it can see the line break.
        const long start = at - 1;
        const ssize_t got = ::pread(fd, window.data(), window.size(), start);
        if (got < static_cast<ssize_t>(kCutLength)) return -1;
        const char* hit =
            static_cast<const char*>(memmem(window.data(), static_cast<size_t>(got), kCutBefore, kCutLength));
        if (hit) {
            const long cut = start + (hit - window.data()) + 1;
            return cut < limit ? cut : -1;
        }
    }
    return -1;
}

}  // namespace

void setParallelReading(const ParallelReading& r) { reading = r; }

struct Reader::Speculation {
    long begin = 0;
    long stop = LONG_MAX;
    Model model;
    // What reading from `begin` gave.
    bool usable = false;
    bool reachedEnd = false;
    long end = 0;    // where the top level stood when it stopped
    long lines = 0;  // line breaks read
    long long claimed = 0;
    std::vector<TopLevelLines::Line> noted;  // line numbers counted from the piece's start
    bool sameTopLevel = true;                // within the piece, which ended at depth 0
    long braceLinesAtDepth0 = 0;
    long topLinesWithBraces = 0;
    // Only for reading the piece.
    int fd = -1;
    const char* path = nullptr;
    long fileSize = 0;
    std::atomic<long long>* aheadClaimed = nullptr;
    const std::vector<std::string>* keywords = nullptr;
};

void Reader::speculate(Speculation& piece) {
    piece.usable = false;
    try {
        Reader reader(piece.model, piece.fd, piece.path, piece.fileSize, std::string(), piece.begin);
        reader.speculative_ = true;
        reader.aheadClaimed_ = piece.aheadClaimed;
        reader.stopAt_ = piece.stop;
        reader.keywords_ = piece.keywords;
        piece.usable = reader.readTopLevel() && !reader.unusable_;
        piece.noted = std::move(reader.noted_);
        piece.sameTopLevel = reader.sameTopLevel_ && reader.lines_.allWhole() && reader.lines_.braceDepth() == 0;
        piece.braceLinesAtDepth0 = reader.lines_.braceLinesAtDepth0();
        piece.topLinesWithBraces = reader.topLinesWithBraces_;
        piece.reachedEnd = reader.reachedEnd_;
        piece.end = reader.lines_.offset();
        piece.lines = reader.nextLineNumber_ - 1;
        piece.claimed = reader.claimed_;
    } catch (...) {  // out of memory: nothing may leave a helper thread; the piece is read again in order
        piece.usable = false;
    }
    if (!piece.usable) piece.model.clear();
}

bool Reader::adopt(Speculation& piece) {
    if (!piece.usable || piece.begin != lines_.offset()) return false;
    if (claimed_ + piece.claimed > arrayAllowance()) return false;
    std::vector<GeomObject>& objects = piece.model.objects;
    model_.objects.reserve(model_.objects.size() + objects.size());  // may throw: the piece still owns them
    if (keywords_) {
        noted_.reserve(noted_.size() + piece.noted.size());  // may throw, as above
        // The piece counted braces from depth 0, where this reader's count
        // must stand, and ended there, where this reader's goes on.
        sameTopLevel_ = sameTopLevel_ && piece.sameTopLevel && lines_.braceDepth() == 0;
        adoptedBraceLinesAtDepth0_ += piece.braceLinesAtDepth0;
        topLinesWithBraces_ += piece.topLinesWithBraces;
        for (TopLevelLines::Line line : piece.noted)
            noted_.push_back({line.offset, line.number + nextLineNumber_ - 1, line.keyword});
    }
    model_.objects.insert(model_.objects.end(), objects.begin(), objects.end());
    objects.clear();  // now owned by model_
    nextLineNumber_ += piece.lines;
    lineNumber_ = nextLineNumber_ - 1;
    claimed_ += piece.claimed;
    reachedEnd_ = piece.reachedEnd;
    lines_.seek(piece.end);
    return true;
}

int Reader::readAll() {
    const int threads = threadsToUse();
    if (threads < 2 || fileSize_ < reading.minBytes) return readTopLevel();

    const long pieces = static_cast<long>(threads) * std::max(reading.chunksPerThread, 1);
    std::vector<std::unique_ptr<Speculation>> ahead;
    std::atomic<long long> aheadClaimed{0};
    long from = 1;
    for (long k = 1; k < pieces; ++k) {
        const long cut = cutAfter(fd_, std::max(from, fileSize_ / pieces * k), fileSize_);
        if (cut < 0) break;
        if (!ahead.empty()) ahead.back()->stop = cut;
        ahead.push_back(std::make_unique<Speculation>());
        Speculation& piece = *ahead.back();
        piece.begin = cut;
        piece.fd = fd_;
        piece.path = path_;
        piece.fileSize = fileSize_;
        piece.aheadClaimed = &aheadClaimed;
        piece.keywords = keywords_;
        from = cut + 1;
    }
    if (ahead.empty()) return readTopLevel();

    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i; (i = next++) < ahead.size();) speculate(*ahead[i]);
    };
    std::vector<std::thread> helpers;
    helpers.reserve(static_cast<size_t>(threads - 1));  // so that only starting a thread can fail below
    for (int t = 1; t < threads; ++t) {
        try {
            helpers.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // fewer helpers; this thread reads what they leave
        }
    }
    stopAt_ = ahead.front()->begin;
    int ok = 0;
    try {
        ok = readTopLevel();
    } catch (...) {
        next = ahead.size();  // no new pieces; the helpers finish theirs
        for (std::thread& helper : helpers) helper.join();
        throw;
    }
    if (ok)
        work();
    else
        next = ahead.size();
    for (std::thread& helper : helpers) helper.join();

    // Pieces in file order: take over each that starts where the top level
    // stands; read on in order up to the next piece's start otherwise.
    size_t i = 0;
    while (ok && !reachedEnd_) {
        const long at = lines_.offset();
        while (i < ahead.size() && ahead[i]->begin < at) ++i;
        if (i < ahead.size() && adopt(*ahead[i])) {
            ++i;
            continue;
        }
        const size_t following = i < ahead.size() && ahead[i]->begin == at ? i + 1 : i;
        stopAt_ = following < ahead.size() ? ahead[following]->begin : LONG_MAX;
        ok = readTopLevel();
    }
    return ok;
}

}  // namespace ase
