// Typed access to the glTF JSON: every member read here either has the type
// the Khronos schema gives it or fails naming its JSON path.
#include <cmath>
#include <string>

#include "scenefile/gltf_local.h"

namespace scenefile {
namespace gltf {

// Does not return, so the readers below use a value straight after the check that guards it.
void raise(const std::string& place, const std::string& reason) { throw GltfError{place, reason}; }

// For example, "nodes" and 3 give "/nodes/3".
std::string indexPath(const char* key, size_t i) { return std::string("/") + key + "/" + std::to_string(i); }

// False means the key is absent, and out must not be used then. The type is left to the caller to
// check.
bool member(Object object, const char* key, Element& out) { return object.at_key(key).get(out) == simdjson::SUCCESS; }

Object asObject(Element element, const std::string& path) {
    Object o;
    if (element.get_object().get(o) != simdjson::SUCCESS) raise(path, "not a JSON object");
    return o;
}

// Absence returns false but a wrong type raises. An explicit null counts as present, so it raises
// too.
bool memberObject(Object object, const std::string& path, const char* key, Object& out) {
    Element e;
    if (!member(object, key, e)) return false;
    out = asObject(e, path + "/" + key);
    return true;
}

bool memberArray(Object object, const std::string& path, const char* key, Array& out) {
    Element e;
    if (!member(object, key, e)) return false;
    if (e.get_array().get(out) != simdjson::SUCCESS) raise(path + "/" + key, "not a JSON array");
    return true;
}

namespace {

// A JSON integer (or a number with no fraction, as some writers give
// counts), at least 0.
bool wholeNumber(Element e, uint64_t& out) {
    uint64_t u;
    // Takes integers over the whole uint64_t range; negative numbers and ones written like 3.0
    // fail here and go on to the double.
    if (e.get_uint64().get(u) == simdjson::SUCCESS) {
        out = u;
        return true;
    }
    double d;
    if (e.get_double().get(d) != simdjson::SUCCESS) return false;
    // 3.0 passes as 3, while 2.5 and -1 fail. Above 2^53 doubles can no longer hold every integer,
    // so a larger value might not be the one written.
    if (!(d >= 0.0) || d > 9007199254740992.0 || d != std::floor(d)) return false;
    out = static_cast<uint64_t>(d);
    return true;
}

}  // namespace

uint64_t memberCount(Object object, const std::string& path, const char* key, uint64_t fallback) {
    Element e;
    if (!member(object, key, e)) return fallback;
    uint64_t v;
    if (!wholeNumber(e, v)) raise(path + "/" + key, "not a whole number of at least 0");
    return v;
}

// Returns -1 when the key is absent, otherwise an index below limit that can be used on the array
// directly. With a limit of 4, 3 passes and 4 raises; with a limit of 0 any index raises.
int64_t memberIndex(Object object, const std::string& path, const char* key, uint64_t limit) {
    Element e;
    if (!member(object, key, e)) return -1;
    uint64_t v;
    if (!wholeNumber(e, v)) raise(path + "/" + key, "not an index (a whole number of at least 0)");
    if (v >= limit)
        raise(path + "/" + key, "index " + std::to_string(v) + " is past the " + std::to_string(limit) + " there are");
    return static_cast<int64_t>(v);
}

// The fallback stands in only for a missing key, not for a malformed value. Integers are accepted,
// so 1 and 1.0 read the same.
double memberNumber(Object object, const std::string& path, const char* key, double fallback) {
    Element e;
    if (!member(object, key, e)) return fallback;
    double d;
    if (e.get_double().get(d) != simdjson::SUCCESS) raise(path + "/" + key, "not a number");
    if (!std::isfinite(d)) raise(path + "/" + key, "not a finite number");
    return d;
}

// An absent key and an empty string look the same to the caller.
std::string memberString(Object object, const std::string& path, const char* key) {
    Element e;
    if (!member(object, key, e)) return std::string();
    std::string_view s;
    if (e.get_string().get(s) != simdjson::SUCCESS) raise(path + "/" + key, "not a string");
    return std::string(s);
}

bool memberBool(Object object, const std::string& path, const char* key, bool fallback) {
    Element e;
    if (!member(object, key, e)) return fallback;
    bool b;
    if (e.get_bool().get(b) != simdjson::SUCCESS) raise(path + "/" + key, "not true or false");
    return b;
}

// Returns false with out untouched when the key is absent, which lets callers fill in defaults
// beforehand.
bool memberNumbers(Object object, const std::string& path, const char* key, double* out, size_t n) {
    Array a;
    if (!memberArray(object, path, key, a)) return false;
    const std::string where = path + "/" + key;
    // Checked before anything is written, because out has room for just n numbers.
    if (a.size() != n) raise(where, "has " + std::to_string(a.size()) + " numbers, not " + std::to_string(n));
    size_t i = 0;
    for (Element e : a) {
        double d;
        if (e.get_double().get(d) != simdjson::SUCCESS) raise(where + "/" + std::to_string(i), "not a number");
        if (!std::isfinite(d)) raise(where + "/" + std::to_string(i), "not a finite number");
        out[i++] = d;
    }
    return true;
}

// Entry i of the result is element i of the JSON array, so glTF indices work on it unchanged. A
// missing key gives an empty vector.
std::vector<Object> arrayObjects(Object root, const char* key) {
    std::vector<Object> out;
    Element e;
    if (!member(root, key, e)) return out;
    Array a;
    if (e.get_array().get(a) != simdjson::SUCCESS) raise(std::string("/") + key, "not a JSON array");
    out.reserve(a.size());
    for (Element item : a) out.push_back(asObject(item, indexPath(key, out.size())));
    return out;
}

}  // namespace gltf
}  // namespace scenefile
