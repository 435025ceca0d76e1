/*
 * Times a bake's stages and shows how far each has come. A new stage name passed to update ends
 * the stage before through finishStage and restarts the clock. The last stage has no successor and
 * needs its own finishStage call.
 */
#include "progress.h"

#include <unistd.h>

#include <cstdio>
#include <utility>

namespace lightbake {

namespace {

// Redraws of the bar at most this often: more would cost more than it shows.
constexpr double kRedrawSeconds = 0.2;
constexpr int kBarWidth = 30;

double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

Progress::Progress(std::string tool, bool linesWhenPiped)
    : tool_(std::move(tool)), terminal_(isatty(STDERR_FILENO) == 1), lines_(linesWhenPiped) {}

void Progress::update(const char* stage, long long done, long long total) {
    const auto now = std::chrono::steady_clock::now();
    if (stage_ != stage) {
        if (!stage_.empty()) finishStage();
        stage_ = stage;
        stageStart_ = now;
        // Backdated so that the new stage's first update passes the redraw limit and draws at
        // once.
        lastDraw_ = now - std::chrono::hours(1);
    }
    // Stored before the early return, since finishStage prints it when there is no bar.
    total_ = total;
    if (!terminal_ || (seconds(now - lastDraw_) < kRedrawSeconds && done < total)) return;
    lastDraw_ = now;
    const double fraction = total > 0 ? static_cast<double>(done) / static_cast<double>(total) : 1.0;
    const double elapsed = seconds(now - stageStart_);
    const double rate = elapsed > 0.0 ? static_cast<double>(done) / elapsed : 0.0;
    const double left = rate > 0.0 ? static_cast<double>(total - done) / rate : 0.0;
    char bar[kBarWidth + 1];
    // Rounds down: 45 of 100 items fill 13 of the 30 cells.
    const int filled = static_cast<int>(fraction * kBarWidth);
    for (int i = 0; i < kBarWidth; ++i) bar[i] = i < filled ? '#' : '.';
    bar[kBarWidth] = '\0';
    std::fprintf(stderr, "\r%s: %-14s [%s] %3d%%  %8.0f texels/s  %4.0f s left ", tool_.c_str(), stage_.c_str(), bar,
                 static_cast<int>(fraction * 100.0), rate, left);
    std::fflush(stderr);
}

void Progress::finishStage() {
    if (stage_.empty()) return;
    const double elapsed = seconds(std::chrono::steady_clock::now() - stageStart_);
    if (terminal_) {
        // Clears the rest of the line, or the longer bar would show behind this text.
        std::fprintf(stderr, "\r\033[K%s: %s done in %.1f s\n", tool_.c_str(), stage_.c_str(), elapsed);
    } else if (lines_) {
        std::fprintf(stderr, "%s: %s: %lld texels in %.1f s\n", tool_.c_str(), stage_.c_str(), total_, elapsed);
    }
    // An empty name means no stage is open, so a repeated call prints nothing.
    stage_.clear();
}

}  // namespace lightbake
