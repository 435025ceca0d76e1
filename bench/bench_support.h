// What every benchmark shares: clocks, medians, child processes measured for
// their peak memory, and the one output format.
//
// Output: one line per figure, "name: value unit", and one per comparison,
// "name.vs_PEER.ratio: X" (ours divided by the peer's; below 1 is better for
// times and memory). Every figure is the median of its repetitions.
#pragma once

#include <string>
#include <vector>

namespace bench {

// Repetitions behind every median: the noise of a shared machine cancels in
// the ratios when both sides are measured this often in the same run.
constexpr int kRepetitions = 5;

double now();  // seconds, monotonic

double median(std::vector<double> values);

// Runs `body` kRepetitions times (or `repetitions`); the median of the seconds each took.
template <typename Body>
double medianSeconds(Body body, int repetitions = kRepetitions) {
    std::vector<double> times;
    for (int i = 0; i < repetitions; ++i) {
        const double t0 = now();
        body();
        times.push_back(now() - t0);
    }
    return median(times);
}

void figure(const std::string& name, double value, const char* unit);
void ratio(const std::string& name, const char* peer, double ours, double theirs);
// A line that explains a figure or a failure, prefixed with '#'.
void note(const std::string& text);

struct ChildRun {
    bool ok = false;         // exited with status 0
    long peakKilobytes = 0;  // the child's maximum resident set
    double seconds = 0.0;    // wall time from fork to exit
    std::string output;      // its standard output
};

// Runs a program (argv[0] is its path) with standard output captured and
// standard error passed through; its peak memory from the line
// printPeakMemory wrote, else from wait4. With `stopAfter`,
// the child is ended as soon as it has printed a whole line that starts
// with it (ok then means it printed that line). With `errorLog`, standard
// error goes to that file instead, replacing what it held.
ChildRun runChild(const std::vector<std::string>& argv, const std::string& stopAfter = "",
                  const std::string& errorLog = "");

// A child's own peak resident set (VmHWM), as one line `peak_kb: N` on
// standard output. wait4's figure is no measure: Linux carries the
// parent's peak over into the child through fork and exec, so once the
// benchmarks have held a large scene every child reports at least that.
void printPeakMemory();

// The last non-empty line of a file: what a failed child said last, in the
// log its standard error went to.
std::string lastLine(const std::string& path);

// The path of this executable, for running parts of it as children.
std::string selfPath();

// The first executable called `name` in PATH; empty when there is none.
std::string findOnPath(const char* name);

// A fresh temporary directory, removed with everything in it by the destructor.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The value after "key " on the line of `text` that starts with it; NaN without one.
double field(const std::string& text, const std::string& key);

}  // namespace bench
