// Running short of memory on purpose: a body runs in a child process whose
// address space may grow only so far beyond what it holds, so that what the
// code under test allocates for a scene's size fails there and nowhere else.
// AddressSanitizer reserves terabytes up front: under it the limits cannot
// be set and the cases are skipped.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace memory_limit {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAvailable = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAvailable = false;
#else
constexpr bool kAvailable = true;
#endif
#else
constexpr bool kAvailable = true;
#endif

// Bytes of address space the process holds now.
inline size_t held() {
    long pages = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
        std::fclose(f);
    }
    return static_cast<size_t>(pages) * static_cast<size_t>(::sysconf(_SC_PAGESIZE));
}

// From now on the process may map at most `extra` bytes more than it holds.
inline bool allowOnly(size_t extra) {
    const rlimit limit{held() + extra, held() + extra};
    return ::setrlimit(RLIMIT_AS, &limit) == 0;
}

// The body's result as the child's exit status (0: all held); a child that
// dies by a signal (an uncaught std::bad_alloc aborts) gives 128 + the signal.
inline int inChild(const std::function<int()>& body) {
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        const int result = body();
        std::fflush(nullptr);
        ::_exit(result);
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1;
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace memory_limit
