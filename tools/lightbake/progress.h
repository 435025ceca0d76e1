// Progress of a bake on standard error: a bar redrawn in place (stage,
// percent, texels per second, time left) when stderr is a terminal; else,
// when asked, one line per finished stage with its time.
//
// Reporting reads only counters the bake passes in, so it changes nothing
// in the result. Called from one thread at a time.
#pragma once

#include <chrono>
#include <string>

namespace lightbake {

class Progress {
public:
    // linesWhenPiped: print one line per stage when stderr is not a terminal.
    Progress(std::string tool, bool linesWhenPiped);
    // done of total work items of the named stage.
    void update(const char* stage, long long done, long long total);
    // Ends the current stage (its line, or the bar's last state).
    void finishStage();

private:
    std::string tool_;
    bool terminal_ = false, lines_ = false;
    std::string stage_;
    long long total_ = 0;
    std::chrono::steady_clock::time_point stageStart_, lastDraw_;
};

}  // namespace lightbake
