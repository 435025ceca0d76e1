/*
 * Runs programs as children, collects their output, time and peak memory, and prints results in a
 * common form. runChild returns the captured text, field picks single values from it, and callers
 * gather those for median before handing them to figure or ratio. A child may call
 * printPeakMemory, whose line runChild then prefers to the kernel's figure. Printed lines are
 * flushed at once, so they get through a pipe without waiting for a full buffer.
 */
#include "bench_support.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace bench {

double now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Takes a copy, so sorting leaves the caller's order alone. {4, 1, 3, 2} gives 2.5; an empty list
// gives NaN.
double median(std::vector<double> values) {
    if (values.empty()) return NAN;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

void figure(const std::string& name, double value, const char* unit) {
    std::printf("%s: %.4g %s\n", name.c_str(), value, unit);
    std::fflush(stdout);
}

void ratio(const std::string& name, const char* peer, double ours, double theirs) {
    std::printf("%s.vs_%s.ratio: %.3g\n", name.c_str(), peer, ours / theirs);
    std::fflush(stdout);
}

void note(const std::string& text) {
    std::printf("# %s\n", text.c_str());
    std::fflush(stdout);
}

ChildRun runChild(const std::vector<std::string>& argv, const std::string& stopAfter, const std::string& errorLog) {
    ChildRun run;
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return run;
    const double t0 = now();
    const pid_t pid = fork();
    if (pid < 0) {
        close(pipeFds[0]);
        close(pipeFds[1]);
        return run;
    }
    if (pid == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        if (!errorLog.empty()) {
            const int fd = open(errorLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            // _exit, here and after execv, skips the flushing of stdio buffers inherited from the
            // parent, whose text could otherwise appear twice.
            if (fd < 0) _exit(126);
            dup2(fd, STDERR_FILENO);
            close(fd);
        }
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        // No PATH search happens here, so argv[0] must be a path. execv returns only on failure.
        execv(args[0], args.data());
        _exit(127);
    }
    // While the parent held this end open, read would never see the end of the output.
    close(pipeFds[1]);
    char buffer[4096];
    ssize_t n;
    bool stopped = false;
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0) {
        run.output.append(buffer, static_cast<size_t>(n));
        if (stopAfter.empty() || stopped) continue;
        // Matches only at the start of a line: in "a 1\nstartup.total: 0.8\n" the newline is at 3,
        // so `at` is 4. The test below waits for the closing newline, lest a value be cut between
        // two reads.
        const size_t at = run.output.rfind("\n" + stopAfter) != std::string::npos
                              ? run.output.rfind("\n" + stopAfter) + 1
                          : run.output.compare(0, stopAfter.size(), stopAfter) == 0 ? 0
                                                                                    : std::string::npos;
        if (at != std::string::npos && run.output.find('\n', at) != std::string::npos) {
            run.seconds = now() - t0;
            kill(pid, SIGKILL);  // only what it printed so far is wanted
            stopped = true;
        }
    }
    close(pipeFds[0]);
    int status = 0;
    struct rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid) return run;
    if (!stopped) run.seconds = now() - t0;
    run.peakKilobytes = usage.ru_maxrss;
    // The marker is nine characters long, hence the + 9, and counts only at the start of a line.
    const size_t peak = run.output.rfind("peak_kb: ");
    if (peak != std::string::npos && (peak == 0 || run.output[peak - 1] == '\n'))
        run.peakKilobytes = std::strtol(run.output.c_str() + peak + 9, nullptr, 10);
    // A child stopped on purpose died by a signal, so its exit status says nothing.
    run.ok = stopped || (WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return run;
}

// Reports the peak so far, so a child should call it after its work.
void printPeakMemory() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return;
    char line[256];
    long kilobytes = -1;
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, "VmHWM:", 6) == 0) kilobytes = std::strtol(line + 6, nullptr, 10);
    std::fclose(status);
    if (kilobytes >= 0) std::printf("peak_kb: %ld\n", kilobytes);
    std::fflush(stdout);
}

std::string lastLine(const std::string& path) {
    std::ifstream in(path);
    std::string line, last;
    while (std::getline(in, line))
        if (!line.empty()) last = line;
    return last;
}

std::string selfPath() {
    char path[4096];
    // readlink adds no terminator; one byte is kept back for it.
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return "run-benchmarks";
    path[n] = '\0';
    return path;
}

std::string findOnPath(const char* name) {
    const char* path = std::getenv("PATH");
    const std::string dirs = path ? path : "/usr/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        // The last entry has no colon, so min ends it at the string's length, and start then
        // passes that length and ends the loop.
        const size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::string candidate = dirs.substr(start, end - start) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return "";
}

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lumivar-bench-XXXXXX").string();
    // mkdtemp writes the final name over the X's, so it needs a writable, terminated buffer. On
    // failure path_ stays empty and the destructor removes nothing.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data())) path_ = buffer.data();
}

TempDir::~TempDir() {
    if (path_.empty()) return;
    // Selects the overload that reports errors here instead of throwing from a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

double field(const std::string& text, const std::string& key) {
    std::istringstream lines(text);
    std::string line;
    // The space keeps "seconds" from matching "seconds_total 3". The first matching line wins, and
    // strtod ignores a unit after the number.
    const std::string prefix = key + " ";
    while (std::getline(lines, line))
        if (line.compare(0, prefix.size(), prefix) == 0) return std::strtod(line.c_str() + prefix.size(), nullptr);
    return NAN;
}

}  // namespace bench
