// lumivar-inspect run as a separate program, as a room author runs it.
#pragma once

#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

struct Outcome {
    std::string out;
    int status = -1;
};

inline Outcome inspect(const std::string& arguments) {
    Outcome run;
    // In sanitizer builds the OpenGL driver's own allocations at exit would
    // turn the child's status into a leak report; this test reads the status.
    const char* asan = getenv("ASAN_OPTIONS");
    const std::string command = "ASAN_OPTIONS='" + std::string(asan ? asan : "") + ":detect_leaks=0' " +
                                std::string(LUMIVAR_INSPECT) + " " + arguments + " 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) run.out += buffer;
    const int raw = ::pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

inline bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
