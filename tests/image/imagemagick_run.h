// Runs ImageMagick (or any command) for the tests that check the readers
// against a second decoder: its standard output, and for failure messages
// the command, how it ended and what it wrote on standard error.
#pragma once

#include <cstdio>
#include <string>

#include <sys/wait.h>

#include "image_files.h"

namespace imagemagick {

inline std::string quoted(const std::string& s) { return "'" + s + "'"; }

// What one command did: its standard output, and for failure messages the
// command, how it ended and what it wrote on standard error.
struct Outcome {
    bool ok = false;  // ended normally with status 0
    Bytes output;
    std::string report;
};

inline std::string ending(int status) {
    if (status == -1) return "could not be waited for";
    if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return "ended by signal " + std::to_string(WTERMSIG(status));
    return "status " + std::to_string(status);
}

inline Outcome execute(const std::string& command, const TempDir& dir) {
    const std::string errors = dir.file("stderr.txt");
    Outcome o;
    std::FILE* pipe = popen((command + " 2>" + quoted(errors)).c_str(), "r");
    if (!pipe) {
        o.report = command + "\nnot started";
        return o;
    }
    unsigned char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) o.output.insert(o.output.end(), buffer, buffer + n);
    const int status = pclose(pipe);
    o.ok = status == 0;
    std::string text;
    if (std::FILE* f = std::fopen(errors.c_str(), "rb")) {
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(reinterpret_cast<char*>(buffer), n);
        std::fclose(f);
    }
    o.report = command + "\n" + ending(status) + ", " + std::to_string(o.output.size()) + " bytes out, stderr: \"" +
               text + "\"";
    return o;
}

}  // namespace imagemagick
