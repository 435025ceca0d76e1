// Faces from the reading thread to the building one. Reading (text to
// numbers, indices checked) and building (vertices shared, polygons cut,
// normals of faces) take about equal time, so a large file reads in about
// half the time on two cores. Three blocks circulate: one filling, one
// building, one waiting; the reader waits when it is two blocks ahead.
#include <atomic>
#include <system_error>

#include "scenefile/obj_local.h"

namespace scenefile {
namespace obj {

namespace {

constexpr int kBlocks = 3;
constexpr size_t kThreadedFrom = size_t(1) << 20;

std::atomic<size_t> threadedFromBytes{kThreadedFrom};

}  // namespace

void setThreadedFrom(size_t bytes) { threadedFromBytes = bytes ? bytes : kThreadedFrom; }
size_t threadedFrom() { return threadedFromBytes; }

FacePipeline::FacePipeline(ObjectBuilder& builder, bool threaded) : builder_(builder) {
    const int count = threaded ? kBlocks : 1;
    for (int i = 0; i < count; ++i) {
        blocks_.emplace_back(new FaceBlock);
        if (threaded) blocks_.back()->corners.reserve(kCornersPerBlock + 1024);
    }
    full_.reserve(kBlocks);
    free_.reserve(kBlocks);
    current_ = blocks_[0].get();
    for (int i = 1; i < count; ++i) free_.push_back(blocks_[size_t(i)].get());
    if (threaded) {
        try {
            thread_ = std::thread([this] { work(); });
            threaded_ = true;
        } catch (const std::system_error&) {
            threaded_ = false;  // no thread to be had: build here
        }
    }
}

FacePipeline::~FacePipeline() {
    if (!thread_.joinable()) return;
    {
        // Reading failed: what is waiting need not be built.
        std::lock_guard<std::mutex> lock(mutex_);
        done_ = true;
        failed_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void FacePipeline::build(FaceBlock& block) {
    size_t corner = 0, run = 0;
    for (size_t p = 0; p < block.polygons.size(); ++p) {
        for (; run < block.runs.size() && block.runs[run].polygon == p; ++run)
            builder_.startRun(block.runs[run].name, block.runs[run].slot);
        const FaceBlock::Polygon& polygon = block.polygons[p];
        if (!builder_.addPolygon(&block.corners[corner], int(polygon.corners)) && fanLine_ == 0)
            fanLine_ = polygon.line;
        corner += polygon.corners;
    }
    for (; run < block.runs.size(); ++run) builder_.startRun(block.runs[run].name, block.runs[run].slot);
    block.clear();
}

void FacePipeline::work() {
    for (;;) {
        FaceBlock* block = nullptr;
        bool skip = false;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            changed_.wait(lock, [this] { return nextFull_ < full_.size() || done_; });
            if (nextFull_ == full_.size()) return;
            block = full_[nextFull_++];
            if (nextFull_ == full_.size()) {
                full_.clear();
                nextFull_ = 0;
            }
            skip = failed_;
        }
        if (!skip) {
            try {
                build(*block);
            } catch (const std::exception&) {  // memory ran out (bad_alloc, length_error)
                skip = true;
            }
        }
        block->clear();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (skip) failed_ = true;
            free_.push_back(block);
        }
        changed_.notify_all();
    }
}

void FacePipeline::hand() {
    if (!threaded_) {
        build(*current_);
        return;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    full_.push_back(current_);
    changed_.notify_all();
    changed_.wait(lock, [this] { return !free_.empty(); });
    current_ = free_.back();
    free_.pop_back();
}

void FacePipeline::finish() {
    if (threaded_) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            full_.push_back(current_);
            done_ = true;
        }
        changed_.notify_all();
        thread_.join();
        if (failed_) throw std::bad_alloc();
    } else {
        build(*current_);
    }
    builder_.finish();
}

}  // namespace obj
}  // namespace scenefile
