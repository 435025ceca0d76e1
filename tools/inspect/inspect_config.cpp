// Configuration files: the settings the program would take from one, read
// by the program's own two readers, and a warning for every line that is
// not taken as written (those the program itself warns about at start-up
// among them).
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/config.h"
#include "base/globals.h"
#include "inspect.h"
#include "report.h"

namespace {

// What each filter number means to the texture upload.
const char* const kFilterNames[] = {"nearest", "linear", "linear, nearest mipmap", "trilinear"};

struct Setting {
    const char* key;
    int value;
    const char* meaning;  // null: the number says it all
};

// Why the file cannot be read by name, or empty.
std::string unreadable(const char* path) {
    // The program treats a missing file as "defaults and ask"; a file that
    // is asked about by name and cannot be read is a failure here.
    struct stat info;
    if (::stat(path, &info) != 0) return std::string(path) + ": " + std::strerror(errno);
    if (!S_ISREG(info.st_mode)) return std::string(path) + ": not a regular file";
    std::FILE* probe = std::fopen(path, "rb");
    if (!probe) return std::string(path) + ": " + std::strerror(errno);
    std::fclose(probe);
    return "";
}

}  // namespace

int inspectConfig(const InspectOptions& options, std::FILE* out) {
    const char* path = options.path.c_str();
    Verdict verdict;
    verdict.failure = unreadable(path);
    std::vector<Setting> settings;
    if (verdict.failure.empty()) {
        std::vector<ConfigNote> notes;
        const int ask = readStartupConfigFile(path, &notes);
        for (const ConfigNote& note : notes)
            verdict.warnings.push_back({note.atStart ? "config-fallback" : "config-unused",
                                        "line " + std::to_string(note.line) + ": " + note.text});
        int filter = 2;
        readTextureFilterFile(path, filter);
        settings = {
            {"width", configWidth, nullptr},
            {"height", configHeight, nullptr},
            {"colorbit", configColorBits, nullptr},
            {"fullscreen", fullscreen, fullscreen ? "full-screen" : "windowed"},
            {"language", isEnglish ? 0 : 1, isEnglish ? "English" : "Slovak"},
            {"question", ask, ask ? "asked at start" : "not asked"},
            {"filterForTexture", filter, kFilterNames[filter]},
        };
    } else {
        verdict.failureCode = "unreadable";
    }
    if (options.json) {
        Json json(out);
        json.beginReport("config", options.path, verdict);
        json.beginObject("settings");
        for (const Setting& s : settings) {
            json.beginObject(s.key);
            json.field("value", s.value);
            if (s.meaning)
                json.field("meaning", s.meaning);
            else
                json.null("meaning");
            json.endObject();
        }
        json.endObject();
        json.endObject();
    } else {
        for (const Setting& s : settings) {
            if (s.meaning)
                std::fprintf(out, "%s=%d (%s)\n", s.key, s.value, s.meaning);
            else
                std::fprintf(out, "%s=%d\n", s.key, s.value);
        }
        writeVerdictText(verdict, out);
    }
    return verdict.status();
}
