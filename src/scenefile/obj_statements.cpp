// The OBJ statements, line by line, into the Model: positions, texture
// coordinates and normals into lists, faces through the ObjectBuilder,
// groups and materials into runs, material libraries as they are named.
//
// Read and used: v vt vn f o g usemtl mtllib. Read and ignored: s, a
// position's w or colour, a texture coordinate's w. Passed over with one
// warning per kind: l, p. Passed over silently: every other statement
// (curves, surfaces, vp, ...) and comments.
#include <sched.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string_view>
#include <unordered_map>

#include "model/model.h"
#include "scenefile/obj_local.h"
#include "scenefile/scenefile_local.h"

namespace scenefile {

namespace {

using obj::Corner;
using obj::NumberResult;

// Indices that need more digits than this are out of range of any list.
constexpr int kMaxIndexDigits = 18;
// The lists are addressed with 32-bit indices.
constexpr size_t kMaxListSize = 0x7fffffff;

// Whether a second thread would have a core of its own.
bool twoCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    return sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) >= 2;
}

class ObjReader {
public:
    ObjReader(const char* path, const ReadOptions& options, Model& model, SceneInfo& info)
        : path_(path),
          model_(model),
          info_(info),
          zUp_(options.objUp == UpAxis::Z),
          builder_(model, positions_, normals_, texcoords_) {
        setDirectory(model, path);
        // From the path itself: model.directory stays empty for a folder
        // name too long for it, and libraries must never be looked for in
        // the working directory instead.
        const size_t slash = path_.find_last_of('/');
        if (slash != std::string::npos) directory_ = path_.substr(0, slash + 1);
    }

    int read();
    const std::string& error() const { return error_; }

private:
    bool statement(const char* p, const char* end);
    bool vertex(const char* p, const char* end);
    bool texcoord(const char* p, const char* end);
    bool normal(const char* p, const char* end);
    bool face(const char* p, const char* end);
    bool materialLibraries(const char* p, const char* end);
    bool materialLibrary(const std::string& name);
    void run(const std::string& group, int slot);
    bool numbers(const char* p, const char* end, float* out, int wanted, int needed, const char* what);
    void store(Vec3& to, const float* c) const;
    bool index(const char*& p, size_t count, const char* what, int32_t& out);
    // The message for an index that is no number, 0 or out of range.
    __attribute__((cold, noinline)) bool badIndex(const char* start, const char* p, uint64_t value, size_t count,
                                                  const char* what);

    bool fail(const std::string& reason) {
        error_ = obj::placed(path_, lines_.line(), reason);
        return false;
    }
    void warn(const std::string& reason) { info_.warnings.push_back(obj::placed(path_, lines_.line(), reason)); }

    std::string path_;
    Model& model_;
    SceneInfo& info_;
    bool zUp_;
    std::string directory_;
    obj::LineReader lines_;
    obj::BlockArray<Vec3> positions_, normals_;
    obj::BlockArray<TexVert> texcoords_;
    obj::ObjectBuilder builder_;

    std::string group_;
    int slot_ = -1;
    std::unordered_map<std::string, int> slots_;
    std::vector<std::string> slotNames_;
    std::vector<long> slotLines_;
    obj::MtlLibraries libraries_;

    bool warnedLines_ = false, warnedPoints_ = false;
    std::string error_;
    // Last: its thread, reading the lists above, ends before they go.
    std::unique_ptr<obj::FacePipeline> pipeline_;
};

int ObjReader::read() {
    if (!lines_.open(path_.c_str())) {
        error_ = path_ + ": cannot open the file";
        return 0;
    }
    pipeline_.reset(new obj::FacePipeline(builder_, lines_.size() >= obj::threadedFrom() && twoCores()));
    const char* begin;
    const char* end;
    bool first = true;
    while (lines_.next(begin, end)) {
        if (first && end - begin >= 3 && std::memcmp(begin, "\xEF\xBB\xBF", 3) == 0) begin += 3;
        first = false;
        if (!statement(begin, end)) return 0;
    }
    if (lines_.failed()) return fail("the file could not be read to its end"), 0;
    pipeline_->finish();
    if (pipeline_->fanLine() > 0) {
        info_.warnings.push_back(obj::placed(
            path_, pipeline_->fanLine(),
            "polygons of more than " + std::to_string(obj::kMaxEarClippedCorners) + " corners are cut as fans"));
    }
    obj::buildMaterials(model_, info_, path_, slotNames_, slotLines_, builder_.objectSlots(), libraries_);
    info_.swapAxes = 0;
    info_.scale = 1.0f;
    return 1;
}

bool ObjReader::statement(const char* p, const char* end) {
    p = obj::skipBlanks(p);
    // The statements of nearly every line first.
    switch (p[0]) {
        case 'v':
            if (obj::isBlank(p[1])) return vertex(p + 2, end);
            if (p[1] == 't' && obj::isBlank(p[2])) return texcoord(p + 3, end);
            if (p[1] == 'n' && obj::isBlank(p[2])) return normal(p + 3, end);
            break;
        case 'f':
            if (obj::isBlank(p[1])) return face(p + 2, end);
            break;
        case '#':
        case '\n': return true;
        default: break;
    }
    const char* after = obj::wordEnd(p);
    const std::string_view word(p, static_cast<size_t>(after - p));
    if (word == "v") return vertex(after, end);
    if (word == "vt") return texcoord(after, end);
    if (word == "vn") return normal(after, end);
    if (word == "f") return face(after, end);
    if (word == "o" || word == "g") {
        run(obj::restOfLine(after, end), slot_);
        return true;
    }
    if (word == "usemtl") {
        const std::string name = obj::restOfLine(after, end);
        int slot = -1;
        if (!name.empty()) {
            const auto known = slots_.find(name);
            if (known != slots_.end()) {
                slot = known->second;
            } else {
                slot = static_cast<int>(slotNames_.size());
                slots_.emplace(name, slot);
                slotNames_.push_back(name);
                slotLines_.push_back(lines_.line());
            }
        }
        run(group_, slot);
        return true;
    }
    if (word == "mtllib") return materialLibraries(after, end);
    if (word == "l" && !warnedLines_) {
        warnedLines_ = true;
        warn("lines (l) are passed over");
    }
    if (word == "p" && !warnedPoints_) {
        warnedPoints_ = true;
        warn("points (p) are passed over");
    }
    return true;  // s, and statements this reader has no use for
}

void ObjReader::run(const std::string& group, int slot) {
    if (group == group_ && slot == slot_) return;
    group_ = group;
    slot_ = slot;
    obj::FaceBlock& block = pipeline_->block();
    block.runs.push_back({block.polygons.size(), group_, slot_});
}

bool ObjReader::numbers(const char* p, const char* end, float* out, int wanted, int needed, const char* what) {
    for (int i = 0; i < wanted; ++i) {
        const char* next;
        switch (obj::parseFloat(p, end, out[i], next)) {
            case NumberResult::Ok: p = next; continue;
            case NumberResult::Missing:
                if (i >= needed) return true;
                return fail(std::string(what) + " needs " + std::to_string(needed) + " numbers, found " +
                            std::to_string(i));
            case NumberResult::NotANumber: return fail("\"" + obj::wordAt(p, end) + "\" is not a number");
            case NumberResult::NotFinite:
                return fail(std::string(what) + " with a value that is not a finite number (\"" + obj::wordAt(p, end) +
                            "\")");
        }
    }
    return true;  // what follows (w, colours) is read and ignored
}

// (x, y, z) as read, or turned from z up: (x, z, -y).
inline void ObjReader::store(Vec3& to, const float* c) const {
    to.x = c[0];
    to.y = zUp_ ? c[2] : c[1];
    to.z = zUp_ ? -c[1] : c[2];
}

bool ObjReader::vertex(const char* p, const char* end) {
    float c[3];
    if (!numbers(p, end, c, 3, 3, "a vertex")) return false;
    if (positions_.size() >= kMaxListSize) return fail("more vertices than 32-bit indices address");
    store(positions_.append(), c);
    return true;
}

bool ObjReader::normal(const char* p, const char* end) {
    float c[3];
    if (!numbers(p, end, c, 3, 3, "a normal")) return false;
    if (normals_.size() >= kMaxListSize) return fail("more normals than 32-bit indices address");
    store(normals_.append(), c);
    return true;
}

bool ObjReader::texcoord(const char* p, const char* end) {
    float c[2] = {0.0f, 0.0f};
    if (!numbers(p, end, c, 2, 1, "a texture coordinate")) return false;
    if (texcoords_.size() >= kMaxListSize) return fail("more texture coordinates than 32-bit indices address");
    TexVert& t = texcoords_.append();
    t.u = c[0];
    t.v = c[1];
    return true;
}

// One index of a corner at p: positive from the list's start, negative back
// from its end; 0-based into `out`.
inline bool ObjReader::index(const char*& p, size_t count, const char* what, int32_t& out) {
    const char* start = p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    const char* digits = p;
    int first;
    uint64_t value = obj::eightDigits(p, first);
    p += first;
    if (first == 8) {
        while (static_cast<unsigned>(*p - '0') < 10) {
            value = value * 10 + static_cast<unsigned>(*p - '0');
            ++p;
        }
    }
    const ptrdiff_t length = p - digits;
    if (__builtin_expect(length > 0 && length <= kMaxIndexDigits && value != 0 && value <= count, 1)) {
        out = static_cast<int32_t>(negative ? int64_t(count) - int64_t(value) : int64_t(value) - 1);
        return true;
    }
    return badIndex(start, p, length == 0 || length > kMaxIndexDigits ? 1 : value, count, what);
}

bool ObjReader::badIndex(const char* start, const char* p, uint64_t value, size_t count, const char* what) {
    if (p == start || ((*start == '-' || *start == '+') && p == start + 1)) {
        const char* e = start;
        while (!obj::isBlank(*e) && *e != '\n' && *e != '/') ++e;
        return fail(std::string("\"") + std::string(start, size_t(e - start)) + "\" is not a " + what + " index");
    }
    if (value == 0) return fail(std::string(what) + " index 0 (indices start at 1)");
    return fail(std::string(what) + " index " + std::string(start, size_t(p - start)) +
                " is out of range: " + std::to_string(count) + " so far");
}

bool ObjReader::face(const char* p, const char* end) {
    obj::FaceBlock& block = pipeline_->block();
    const size_t first = block.corners.size();
    for (;;) {
        p = obj::skipBlanks(p);
        if (*p == '\n' || *p == '#') break;
        // Three values stored field by field where they go: a corner
        // assembled on the stack and then copied whole stalls on its reload.
        int32_t v = -1, vt = -1, vn = -1;
        if (!index(p, positions_.size(), "vertex", v)) return false;
        if (*p == '/') {
            ++p;
            if (*p != '/' && !obj::isBlank(*p) && *p != '\n' && !index(p, texcoords_.size(), "texture coordinate", vt))
                return false;
            if (*p == '/') {
                ++p;
                if (!obj::isBlank(*p) && *p != '\n' && !index(p, normals_.size(), "normal", vn)) return false;
            }
        }
        if (!obj::isBlank(*p) && *p != '\n')
            return fail("\"" + obj::wordAt(p, end) + "\" is not part of a face corner");
        Corner& c = block.corners.emplace_back();
        c.v = v;
        c.vt = vt;
        c.vn = vn;
    }
    const size_t n = block.corners.size() - first;
    if (n < 3) {
        block.corners.resize(first);
        return fail("a face needs at least three corners, found " + std::to_string(n));
    }
    if (n > kMaxListSize) return fail("a face with more corners than 32-bit counts hold");
    const long line = lines_.line();
    obj::FaceBlock::Polygon& polygon = block.polygons.emplace_back();  // as the corners
    polygon.corners = uint32_t(n);
    polygon.line = uint32_t(line > 0xffffffffL ? 0xffffffffL : line);
    if (block.corners.size() >= obj::FacePipeline::kCornersPerBlock) pipeline_->hand();
    return true;
}

bool ObjReader::materialLibraries(const char* p, const char* end) {
    // A name with blanks in it is taken whole when a file of that name is
    // there; otherwise the line lists several libraries.
    const std::string whole = obj::restOfLine(p, end);
    if (whole.empty()) return true;
    const std::string wholePath = whole[0] == '/' ? whole : directory_ + whole;
    struct stat status;
    if (::stat(wholePath.c_str(), &status) == 0 && S_ISREG(status.st_mode)) return materialLibrary(whole);
    for (p = obj::skipBlanks(p); *p != '\n'; p = obj::skipBlanks(p)) {
        const char* e = obj::wordEnd(p);
        if (!materialLibrary(std::string(p, size_t(e - p)))) return false;
        p = e;
    }
    return true;
}

bool ObjReader::materialLibrary(const std::string& name) {
    std::string path = name[0] == '/' ? name : directory_ + name;
    bool found = false;
    std::string error;
    if (!obj::readMtlFile(path, libraries_, found, error)) {
        error_ = error;
        return false;
    }
    if (!found) {
        // Written on another system: the file's own name, beside the scene.
        const size_t cut = name.find_last_of("/\\");
        if (cut != std::string::npos && cut + 1 < name.size()) {
            path = directory_ + name.substr(cut + 1);
            if (!obj::readMtlFile(path, libraries_, found, error)) {
                error_ = error;
                return false;
            }
        }
    }
    if (!found) {
        warn("material library \"" + name + "\" not found; its materials take the default");
        return true;
    }
    bool listed = false;
    for (const std::string& f : info_.files) listed = listed || f == path;
    if (!listed) info_.files.push_back(path);
    return true;
}

}  // namespace

int readObjScene(const char* path, const ReadOptions& options, Model& model, SceneInfo& info) {
    try {
        ObjReader reader(path, options, model, info);
        if (reader.read()) return 1;
        std::snprintf(model.lastError, sizeof model.lastError, "%s", reader.error().c_str());
        return 0;
    } catch (const std::bad_alloc&) {
        return fail(model, path, "", "out of memory");
    } catch (const std::length_error&) {
        return fail(model, path, "", "out of memory");
    }
}

}  // namespace scenefile
