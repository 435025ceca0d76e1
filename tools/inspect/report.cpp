// The two ways of writing a report.
#include "report.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "image/image.h"
#include "platform/platform.h"

// Writes what an inspection found, either as plain lines or through a small streaming JSON writer,
// and supplies the wording for image reasons and warnings. Json keeps one flag per open container
// in first_; each value goes through open(), which uses the innermost flag to place commas and
// then writes the key. beginObject and beginArray push a flag and the matching end call pops it,
// so the calls must be balanced. Json holds no text back, so the order of calls is the order of
// the output.
std::string imageReason(const ImageStatus& status) {
    char reason[512];
    describeImageStatus(status, reason, sizeof reason);
    // Each 8-bit character becomes at most three bytes.
    std::vector<char> utf8(sizeof reason * 3);
    // At most 511 characters and a terminator need 511 * 3 + 1 = 1534 bytes, which fit in the 1536
    // here.
    platform::cp1250ToUtf8(reason, utf8.data(), static_cast<int>(utf8.size()));
    return utf8.data();
}

namespace {

bool isJpegName(const std::string& path) {
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos) return false;
    std::string extension = path.substr(dot + 1, 4);
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return extension == "jpg" || extension == "jpeg";
}

}  // namespace

std::vector<Warning> imageWarnings(const std::string& path, int bytesPerPixel) {
    // One byte a pixel is uploaded as alpha; only the JPEG reader gives it,
    // and four bytes from a JPEG are its CMYK (or YCCK) channels unconverted.
    if (bytesPerPixel == 1)
        return {{"grey-jpeg", "grey JPEG: it becomes an alpha-only texture and shows no colour (save it as RGB)"}};
    if (bytesPerPixel == 4 && isJpegName(path))
        return {{"cmyk-jpeg",
                 "CMYK JPEG: its four channels are uploaded as they are (red, green, blue, alpha), "
                 "not turned into colour (save it as RGB)"}};
    return {};
}

void writeVerdictText(const Verdict& verdict, std::FILE* out) {
    for (const Warning& w : verdict.warnings) std::fprintf(out, "warning: %s\n", w.text.c_str());
    if (!verdict.failure.empty()) std::fprintf(out, "failed: %s\n", verdict.failure.c_str());
}

Json::~Json() { std::fputc('\n', out_); }

// Called before each value. In [1,2] the first value finds the flag true, writes no comma and
// clears it; the second finds it false and writes one. The outermost value has no container and so
// no comma.
void Json::open(const char* key) {
    if (!first_.empty()) {
        if (!first_.back()) std::fputc(',', out_);
        first_.back() = false;
    }
    if (key) {
        writeString(key);
        std::fputc(':', out_);
    }
}

void Json::beginObject(const char* key) {
    open(key);
    std::fputc('{', out_);
    first_.push_back(true);
}

void Json::endObject() {
    first_.pop_back();
    std::fputc('}', out_);
}

void Json::beginArray(const char* key) {
    open(key);
    std::fputc('[', out_);
    first_.push_back(true);
}

void Json::endArray() {
    first_.pop_back();
    std::fputc(']', out_);
}

void Json::field(const char* key, const std::string& value) {
    open(key);
    writeString(value);
}

// Without this overload a string literal would convert to bool rather than to std::string and
// print as true. Null is written as an empty string.
void Json::field(const char* key, const char* value) { field(key, std::string(value ? value : "")); }

void Json::field(const char* key, long long value) {
    open(key);
    std::fprintf(out_, "%lld", value);
}

void Json::field(const char* key, bool value) {
    open(key);
    std::fputs(value ? "true" : "false", out_);
}

void Json::field(const char* key, double value) {
    if (!std::isfinite(value)) {
        null(key);
        return;
    }
    open(key);
    // Nine significant digits identify any 32-bit float: 0.1f arrives as a double and prints as
    // 0.100000001.
    std::fprintf(out_, "%.9g", value);
}

void Json::null(const char* key) {
    open(key);
    std::fputs("null", out_);
}

void Json::beginReport(const char* kind, const std::string& file, const Verdict& verdict) {
    beginObject();
    field("kind", kind);
    field("file", file);
    // The same test as Verdict::status(), so ok and the exit status agree.
    field("ok", verdict.failure.empty());
    if (verdict.failure.empty()) {
        null("failure");
    } else {
        beginObject("failure");
        field("code", verdict.failureCode);
        field("reason", verdict.failure);
        endObject();
    }
    beginArray("warnings");
    for (const Warning& w : verdict.warnings) {
        beginObject();
        field("code", w.code);
        field("text", w.text);
        endObject();
    }
    endArray();
}

namespace {

// Length of the well-formed UTF-8 sequence at p (shortest form, no
// surrogates, at most U+10FFFF), or 0.
size_t utf8Length(const unsigned char* p, size_t left) {
    const unsigned char c = p[0];
    size_t n;
    unsigned min;
    unsigned code;
    // The lead byte gives the length, its payload bits and the smallest code that needs that
    // length. C0 and C1 could only start overlong forms, so the range begins at C2.
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2, min = 0x80, code = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3, min = 0x800, code = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4, min = 0x10000, code = c & 0x07;
    } else {
        return 0;
    }
    if (left < n) return 0;
    for (size_t i = 1; i < n; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 0;
        // Each further byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        code = (code << 6) | (p[i] & 0x3F);
    }
    // E0 80 80 gives 0, below min, and ED A0 80 gives the surrogate 0xD800; both are refused.
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return n;
}

}  // namespace

void Json::writeString(const std::string& s) {
    std::fputc('"', out_);
    const unsigned char* p = reinterpret_cast<const unsigned char*>(s.data());
    const size_t size = s.size();
    for (size_t i = 0; i < size;) {
        const unsigned char c = p[i];
        if (c == '"' || c == '\\') {
            std::fputc('\\', out_);
            std::fputc(c, out_);
            ++i;
        } else if (c < 0x20 || c == 0x7F) {
            std::fprintf(out_, "\\u%04x", c);
            ++i;
        } else if (c < 0x80) {
            std::fputc(c, out_);
            ++i;
        } else if (const size_t n = utf8Length(p + i, size - i)) {
            std::fwrite(p + i, 1, n, out_);
            i += n;
        } else {
            // Only one byte is passed over, so E1 followed by 'b' becomes U+FFFD and then b.
            std::fputs("\\ufffd", out_);
            ++i;
        }
    }
    std::fputc('"', out_);
}
