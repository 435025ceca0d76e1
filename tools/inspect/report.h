// What an inspection found, written as lines for a person or as one JSON
// document for scripts: both come from the same record.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// Something that loads but will look wrong; the exit status stays 0.
struct Warning {
    std::string code;  // stable, for scripts: "grey-jpeg"
    std::string text;  // for the author, UTF-8
};

// What every report has besides its own fields.
struct Verdict {
    std::vector<Warning> warnings;
    std::string failure;      // empty when the file would serve the program; UTF-8
    std::string failureCode;  // stable, for scripts
    int status() const { return failure.empty() ? 0 : 1; }
};

// The reason of an image refusal, in UTF-8 (the readers word it in the
// program's own 8-bit code page).
struct ImageStatus;
std::string imageReason(const ImageStatus& status);

// Warnings for an image that loads with this many bytes per pixel.
std::vector<Warning> imageWarnings(const std::string& path, int bytesPerPixel);

// Text: each warning as "warning: TEXT", then "failed: REASON" when failed.
void writeVerdictText(const Verdict& verdict, std::FILE* out);

// A JSON writer that keeps the commas and escapes every string: quotes,
// backslashes and control characters, and bytes that are not UTF-8 become
// U+FFFD, so that a file name in another code page still gives valid JSON.
class Json {
public:
    explicit Json(std::FILE* out) : out_(out) {}
    ~Json();  // ends the document with a newline
    Json(const Json&) = delete;
    Json& operator=(const Json&) = delete;

    void beginObject(const char* key = nullptr);
    void endObject();
    void beginArray(const char* key = nullptr);
    void endArray();
    void field(const char* key, const std::string& value);
    void field(const char* key, const char* value);
    void field(const char* key, long long value);
    void field(const char* key, int value) { field(key, static_cast<long long>(value)); }
    void field(const char* key, size_t value) { field(key, static_cast<long long>(value)); }
    void field(const char* key, bool value);
    // A finite number in the fewest digits that give it back; null otherwise.
    void field(const char* key, double value);
    void null(const char* key);

    // Opens the report's object with the fields every report has: kind,
    // file, ok, failure and warnings. The caller adds its own and closes it.
    void beginReport(const char* kind, const std::string& file, const Verdict& verdict);

private:
    void open(const char* key);
    void writeString(const std::string& s);

    std::FILE* out_;
    std::vector<bool> first_;  // per open container: nothing written in it yet
};
