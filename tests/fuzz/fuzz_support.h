// What every fuzz target shares: the readers take file names, so each input
// is written to one file in a scratch folder of the process's own, removed
// at exit.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace fuzz {

// Standard error as it was at start: `make fuzz` has the fuzzer silence the
// readers' own messages (-close_fd_mask=2), not ours.
inline const int kReportFd = ::dup(2);

// Stops the run with a message; the fuzzer keeps the input as a crash.
[[noreturn]] inline void broken(const char* what) {
    dprintf(kReportFd >= 0 ? kReportFd : 2, "fuzz: contract broken: %s\n", what);
    std::abort();
}

class ScratchFile {
public:
    explicit ScratchFile(const char* name) {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/lumivar-fuzz-XXXXXX";
        if (!::mkdtemp(&pattern[0])) broken("cannot make a scratch folder");
        dir_ = pattern;
        path_ = dir_ + "/" + name;
    }
    ~ScratchFile() {
        ::unlink(path_.c_str());
        ::rmdir(dir_.c_str());
    }
    const char* path() const { return path_.c_str(); }
    const std::string& dir() const { return dir_; }

    // Replaces the file's content by the input.
    void write(const uint8_t* data, size_t size) const {
        std::FILE* f = std::fopen(path_.c_str(), "wb");
        if (!f) broken("cannot write the scratch file");
        if (size && std::fwrite(data, 1, size, f) != size) broken("short write to the scratch file");
        std::fclose(f);
    }

private:
    std::string dir_;
    std::string path_;
};

}  // namespace fuzz
