// Where JSON text that simdjson refused goes wrong. simdjson's document
// reader names the kind of fault, not its offset; this walk runs only after
// it refused a file, so it is written for plainness, not speed: one pass over
// the text by the grammar of RFC 8259, stopping at the first byte that
// cannot continue it.
#include <cstdint>
#include <string>

#include "scenefile/gltf_local.h"

namespace scenefile {
namespace gltf {

namespace {

// The deepest nesting simdjson's parser is built for (its default).
constexpr size_t kMaxDepth = 1024;

// A recursive descent over the text that shares one position, at_. The grammar functions return
// true once they have moved past their piece; on a fault they return false with at_ at the place
// to report and what_ set. One object serves one run, as at_ is not rewound.
class Walk {
public:
    Walk(const unsigned char* s, size_t n) : s_(s), n_(n) {}

    // The sense is reversed from the functions below: true means a fault was found. False means
    // this walk accepts the text, and parseJson then falls back to simdjson's own message.
    bool run(JsonFault& fault) {
        blanks();
        if (at_ == n_) return fail("the text holds no JSON value", fault);
        if (!value(0)) return report(fault);
        blanks();
        // In "{} x" the value ends at offset 2, the blank is skipped and the fault is reported at
        // 3.
        if (at_ != n_) return fail("text after the JSON value ends", fault);
        return false;
    }

private:
    bool fail(const char* what, JsonFault& fault) {
        what_ = what;
        return report(fault);
    }
    bool report(JsonFault& fault) const {
        fault.offset = at_;
        fault.what = what_;
        return true;
    }
    // Leaves at_ alone, so a caller that wants a later byte reported has to move it first.
    bool stop(const char* what) {
        what_ = what;
        return false;
    }
    bool more() const { return at_ < n_; }
    void blanks() {
        while (more() && (s_[at_] == ' ' || s_[at_] == '\t' || s_[at_] == '\n' || s_[at_] == '\r')) ++at_;
    }
    // Returns whether there was at least one digit, which is how number() refuses "1." and "1e".
    bool digits() {
        const size_t from = at_;
        while (more() && s_[at_] >= '0' && s_[at_] <= '9') ++at_;
        return at_ > from;
    }
    bool word(const char* w) {
        // at_ moves with each letter that matches, so "trux" is reported at its x, not at its t.
        for (size_t k = 0; w[k]; ++k, ++at_)
            if (!more() || s_[at_] != static_cast<unsigned char>(w[k])) return stop("not a JSON value");
        return true;
    }

    bool value(size_t depth) {
        if (!more()) return stop("the text ends where a value should be");
        switch (s_[at_]) {
            case '{': return container(depth, '}');
            case '[': return container(depth, ']');
            case '"': return string();
            case 't': return word("true");
            case 'f': return word("false");
            case 'n': return word("null");
            // Whatever starts no other value lands here too; number() then refuses it at its first
            // byte.
            default: return number();
        }
    }

    // An object ('}') or an array (']'), its opening bracket at at_.
    bool container(size_t depth, unsigned char close) {
        // The outermost container has depth 0, so 1024 nested brackets pass and the next is
        // refused. The limit also bounds this walk's own recursion.
        if (depth + 1 > kMaxDepth) return stop("nested deeper than 1024 levels");
        ++at_;
        blanks();
        // The closing bracket is accepted without a value only here, before the loop. After a
        // comma the loop demands another member or value, so "[1,]" fails at offset 3.
        if (more() && s_[at_] == close) {
            ++at_;
            return true;
        }
        for (;;) {
            if (close == '}') {
                if (!more() || s_[at_] != '"')
                    return stop(more() ? "a member's name should be a string here" : "the text ends inside an object");
                if (!string()) return false;
                blanks();
                if (!more() || s_[at_] != ':') return stop("a ':' should follow the member's name");
                ++at_;
                blanks();
            }
            if (!value(depth + 1)) return false;
            blanks();
            if (!more()) return stop(close == '}' ? "the text ends inside an object" : "the text ends inside an array");
            if (s_[at_] == close) {
                ++at_;
                return true;
            }
            if (s_[at_] != ',')
                return stop(close == '}' ? "a ',' or '}' should come here" : "a ',' or ']' should come here");
            ++at_;
            blanks();
        }
    }

    bool number() {
        if (more() && s_[at_] == '-') ++at_;
        if (!more() || s_[at_] < '0' || s_[at_] > '9') return stop("not a JSON value");
        // A leading zero stands alone. In "[01]" the number ends after the 0, and container() then
        // reports the 1 at offset 2 as a missing ',' or ']'.
        if (s_[at_] == '0')
            ++at_;
        else
            digits();
        if (more() && s_[at_] == '.') {
            ++at_;
            if (!digits()) return stop("a number's fraction has no digits");
        }
        if (more() && (s_[at_] == 'e' || s_[at_] == 'E')) {
            ++at_;
            if (more() && (s_[at_] == '+' || s_[at_] == '-')) ++at_;
            if (!digits()) return stop("a number's exponent has no digits");
        }
        return true;
    }

    // Setting bit 0x20 folds upper case to lower, so 'F' (0x46) is tested as 'f' (0x66).
    static bool hex(unsigned char c) { return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f'); }

    // One UTF-8 sequence starting at at_ (its lead byte 0x80 or more), as
    // RFC 3629 allows it: no overlong forms, no surrogates, nothing past U+10FFFF.
    bool utf8() {
        const unsigned char c = s_[at_];
        size_t extra = 0;
        // These bounds apply to the second byte only; later ones may be anything from 0x80 to
        // 0xBF. Narrowing them after 0xE0 and 0xF0 shuts out overlong forms, after 0xED
        // surrogates, and after 0xF4 values past U+10FFFF. ED A0 80, which would be U+D800, thus
        // fails at A0.
        unsigned char lo = 0x80, hi = 0xBF;
        if (c >= 0xC2 && c <= 0xDF)
            extra = 1;
        else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            if (c == 0xE0) lo = 0xA0;
            if (c == 0xED) hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;
        } else {
            return stop("a byte that is not UTF-8");
        }
        for (size_t k = 1; k <= extra; ++k) {
            // When the text runs out mid-sequence the lead byte is reported; a wrong continuation
            // byte is reported itself.
            if (at_ + k >= n_) return stop("a byte that is not UTF-8");
            const unsigned char b = s_[at_ + k];
            if (b < (k == 1 ? lo : 0x80) || b > (k == 1 ? hi : 0xBF)) {
                at_ += k;
                return stop("a byte that is not UTF-8");
            }
        }
        at_ += extra + 1;
        return true;
    }

    bool string() {
        ++at_;  // the opening quote
        while (more()) {
            const unsigned char c = s_[at_];
            if (c == '"') {
                ++at_;
                return true;
            }
            if (c < 0x20) return stop("a control character inside a string (it needs an escape)");
            if (c >= 0x80) {
                if (!utf8()) return false;
                // utf8() has already moved past the whole sequence, so the increment at the loop's
                // end must be skipped.
                continue;
            }
            if (c == '\\') {
                ++at_;
                // A backslash as the last byte leaves the loop for the "ends inside a string"
                // fault.
                if (!more()) break;
                const unsigned char e = s_[at_];
                if (e == 'u') {
                    for (int k = 1; k <= 4; ++k)
                        if (at_ + k >= n_ || !hex(s_[at_ + k])) {
                            // The k - 1 digits before this one were in range, so at_ is at most n_
                            // here. parseJson relies on that when it counts lines up to the
                            // offset.
                            at_ += k;
                            return stop("a \\u escape without four hexadecimal digits");
                        }
                    // Stops on the last digit; the shared increment below then steps over it, as
                    // it does for one-letter escapes.
                    at_ += 4;
                } else if (e != '"' && e != '\\' && e != '/' && e != 'b' && e != 'f' && e != 'n' && e != 'r' &&
                           e != 't') {
                    return stop("an escape that JSON does not have");
                }
            }
            ++at_;
        }
        return stop("the text ends inside a string");
    }

    const unsigned char* s_;
    size_t n_;
    size_t at_ = 0;
    // Points at string literals, so the text handed to JsonFault outlives this object.
    const char* what_ = "";
};

}  // namespace

bool findJsonFault(const unsigned char* text, size_t length, JsonFault& fault) { return Walk(text, length).run(fault); }

}  // namespace gltf
}  // namespace scenefile
