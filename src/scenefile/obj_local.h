// The OBJ and MTL readers' inside, by stage:
//   obj_lines.cpp        logical lines of a file read in large blocks, and numbers
//   obj_statements.cpp   the OBJ statements, readObjScene
//   obj_triangulate.cpp  polygons into triangles
//   obj_objects.cpp      triangles into objects of at most 65536 vertices
//   obj_pipeline.cpp     faces handed from the reading thread to the building one
//   mtl_reader.cpp       material libraries
//   mtl_materials.cpp    their materials into the Model's
//
// Every stage reports bad input by a message "FILE, line N: REASON" and
// returns false; memory running out throws std::bad_alloc, which
// readObjScene catches.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <thread>
#include <string>
#include <vector>

#include "math/vec3.h"
#include "model/model.h"
#include "scenefile/scene_file.h"

namespace scenefile {
namespace obj {

// ---- Lines (obj_lines.cpp) ----

// Bytes readable after a line's end, so that digits may be read eight at a time.
constexpr size_t kLinePadding = 8;

// A text file as logical lines: a line ending in a backslash goes on with the
// next one (the backslash and the break count as one blank); CR before LF is
// a blank; the file's last line needs no line break. The file is read in
// blocks, so memory stays at the longest line, not the file's size.
class LineReader {
public:
    LineReader() = default;
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // False when the path names no regular file that opens.
    bool open(const char* path);
    // The next logical line as [begin, end), with *end == '\n' so scanning
    // may stop at the break without a bound, and kLinePadding bytes after it. False at the end of the file
    // or when reading fails (failed() then).
    bool next(const char*& begin, const char*& end);
    // The physical line the last logical line began on (1 for the first).
    long line() const { return line_; }
    bool failed() const { return failed_; }
    size_t size() const { return size_; }

private:
    bool fill();

    int fd_ = -1;
    size_t size_ = 0;
    std::unique_ptr<char[]> buffer_;
    size_t capacity_ = 0;
    size_t start_ = 0;    // first byte not yet handed out
    size_t filled_ = 0;   // bytes read into the buffer
    size_t scanned_ = 0;  // bytes after start_ already searched for the line's end
    long joins_ = 0;      // continuations inside the line being searched
    long line_ = 0;
    long nextLine_ = 1;
    bool atEnd_ = false;
    bool failed_ = false;
};

// The decimal digits at p, up to eight, as a number, and how many there
// were (0 to 8). Reads eight bytes from p.
inline uint64_t eightDigits(const char* p, int& count) {
    uint64_t x;
    std::memcpy(&x, p, sizeof x);  // p[0] in the low byte
    constexpr uint64_t kHigh = 0xF0F0F0F0F0F0F0F0ull, kThrees = 0x3030303030303030ull, kSixes = 0x0606060606060606ull;
    // A byte is a digit when its high half is 3 and adding 6 leaves it so;
    // carries start only at the first byte that is not.
    const uint64_t other = ((x & kHigh) ^ kThrees) | (((x + kSixes) & kHigh) ^ kThrees);
    count = other ? __builtin_ctzll(other) >> 3 : 8;
    if (count == 0) return 0;
    // The digits into the high bytes, zeros (leading) below, then pairs,
    // fours and eights of digits combined.
    uint64_t v = (x - kThrees) << (8 * (8 - count));
    v = ((v & 0x0F0F0F0F0F0F0F0Full) * 2561) >> 8;
    v = ((v & 0x00FF00FF00FF00FFull) * 6553601) >> 16;
    v = ((v & 0x0000FFFF0000FFFFull) * 42949672960001ull) >> 32;
    return v;
}

inline bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }
inline const char* skipBlanks(const char* p) {
    while (isBlank(*p)) ++p;
    return p;
}
// The end of the word at p (the next blank or the line's end).
inline const char* wordEnd(const char* p) {
    while (!isBlank(*p) && *p != '\n') ++p;
    return p;
}
// The line's text after p, without its leading and trailing blanks.
std::string restOfLine(const char* p, const char* end);

enum class NumberResult { Ok, Missing, NotANumber, NotFinite };
// A float (correctly rounded) at p, after blanks, which must be followed by a
// blank or the line's end; `next` is where scanning goes on.
NumberResult parseFloat(const char* p, const char* end, float& value, const char*& next);
// The same through std::from_chars alone, for every form of number.
NumberResult parseFloatInGeneral(const char* p, const char* end, float& value, const char*& next);
// A number word at p for messages ("1e999", "abc"), at most 32 characters.
std::string wordAt(const char* p, const char* end);

// "FILE, line N: REASON".
std::string placed(const std::string& file, long line, const std::string& reason);

// ---- Lists ----

// A list of plain values that never move once appended (blocks of 4 K), so
// that the building thread may read what the reading thread appended before
// it handed the faces over, while that one appends on; and no list is ever
// copied to grow. The first blocks' pointers live inside, so a small file
// asks for no large table.
template <typename T>
class BlockArray {
public:
    static constexpr int kShift = 12;
    static constexpr size_t kBlock = size_t(1) << kShift;
    static constexpr size_t kInline = 64;
    // 2^31 elements: what 32-bit indices address.
    static constexpr size_t kMaxBlocks = (size_t(1) << 31) / kBlock;

    BlockArray() = default;
    ~BlockArray() {
        const size_t blocks = (size_ + kBlock - 1) / kBlock;
        for (size_t b = 0; b < blocks; ++b) std::free(blockPointer(b));
        std::free(more_);
    }
    BlockArray(const BlockArray&) = delete;
    BlockArray& operator=(const BlockArray&) = delete;

    size_t size() const { return size_; }
    // A new element, its fields to be set where it lies (a value built
    // elsewhere field by field and copied in whole stalls on its reload).
    T& append() {
        if ((size_ & (kBlock - 1)) == 0) addBlock();
        const size_t b = size_ >> kShift;
        T& slot = (b < kInline ? first_[b] : more_[b - kInline])[size_ & (kBlock - 1)];
        ++size_;
        return slot;
    }
    const T& operator[](size_t i) const {
        const size_t b = i >> kShift;
        return (b < kInline ? first_[b] : more_[b - kInline])[i & (kBlock - 1)];
    }

private:
    T*& blockPointer(size_t b) { return b < kInline ? first_[b] : more_[b - kInline]; }
    void addBlock() {
        const size_t b = size_ >> kShift;
        if (b >= kMaxBlocks) throw std::length_error("list too long");
        if (b == kInline) {
            // Room for every further pointer at once: it never moves, and
            // what is never used is never touched.
            more_ = static_cast<T**>(std::malloc((kMaxBlocks - kInline) * sizeof(T*)));
            if (!more_) throw std::bad_alloc();
        }
        T* block = static_cast<T*>(std::malloc(kBlock * sizeof(T)));
        if (!block) throw std::bad_alloc();
        blockPointer(b) = block;
    }

    // The count apart from the pointers: the reading thread changes it at
    // every append, the building one reads the pointers at every lookup.
    alignas(64) T* first_[kInline] = {};
    T** more_ = nullptr;
    alignas(64) size_t size_ = 0;
};

// ---- Polygons (obj_triangulate.cpp) ----

// Up to this many corners a polygon is cut by ear clipping (quadratic in its
// corners at worst); beyond, it is cut as a fan, with a warning, so that no
// line costs more than a bounded amount of work per byte.
constexpr int kMaxEarClippedCorners = 1024;

struct TriangulationScratch {
    std::vector<double> x, y;
    std::vector<int> prev, next;
    std::vector<unsigned char> reflex, ear;
};

// Cuts a polygon of n >= 3 corners into n - 2 triangles, three corner
// numbers (0 .. n-1) each, appended to `triangles`, each turning the way the
// polygon does. Concave polygons are cut inside themselves (ear clipping in
// the plane of the polygon's Newell normal); degenerate and self-touching
// ones still give n - 2 triangles, never a hang. False when n is above
// kMaxEarClippedCorners and a fan was used.
bool triangulate(const Vec3* points, int n, std::vector<int>& triangles, TriangulationScratch& scratch);

// ---- Objects (obj_objects.cpp) ----

// One corner of a face: 0-based indices into the file's lists; -1 absent.
struct Corner {
    int32_t v, vt, vn;
};

// Gathers triangles into GeomObjects: one run of faces (a group with one
// material) at a time, each object at most kMaxObjectVertices vertices and
// texture vertices. A vertex is a (position, normal) pair. On cache lines of
// its own, apart from the reader's lists beside it.
class alignas(64) ObjectBuilder {
public:
    ObjectBuilder(Model& model, const BlockArray<Vec3>& positions, const BlockArray<Vec3>& normals,
                  const BlockArray<TexVert>& texcoords);
    ~ObjectBuilder();
    ObjectBuilder(const ObjectBuilder&) = delete;
    ObjectBuilder& operator=(const ObjectBuilder&) = delete;

    // Ends the current run and starts one: the group's name, the material's
    // slot (into the names usemtl gave; -1 none).
    void startRun(const std::string& name, int materialSlot);
    // One polygon, triangulated. False when a fan had to be used.
    bool addPolygon(const Corner* corners, int n);
    // Ends the last run.
    void finish();

    // The material slot of every object made, by object index.
    const std::vector<int>& objectSlots() const { return objectSlots_; }

private:
    struct Table;
    uint16_t vertexFor(const Corner& c);
    uint16_t texVertFor(const Corner& c);
    void addTriangle(uint16_t a, uint16_t b, uint16_t c, uint16_t ta, uint16_t tb, uint16_t tc);
    void flush();
    void newPiece();

    Model& model_;
    const BlockArray<Vec3>& positions_;
    const BlockArray<Vec3>& normals_;
    const BlockArray<TexVert>& texcoords_;
    std::unique_ptr<Table> vertexTable_, texTable_;
    std::string name_;
    int slot_ = -1;
    std::vector<int> objectSlots_;

    // The piece being gathered.
    std::vector<Vec3> vertices_, vertexNormals_;
    std::vector<TexVert> tverts_;
    std::vector<Face> faces_, tfaces_;
    bool anyNormal_ = false, anyWithoutNormal_ = false, anyTexCoord_ = false;

    std::vector<Vec3> points_;
    std::vector<int> triangles_;
    std::vector<uint16_t> local_, localTex_;
    TriangulationScratch scratch_;
};

// ---- From the reading thread to the building one (obj_pipeline.cpp) ----

// Faces in file order, and where runs start among them. On cache lines of
// its own: one thread fills a block while the other empties its neighbour.
struct alignas(64) FaceBlock {
    struct Polygon {
        uint32_t corners;
        uint32_t line;  // for a warning; saturates
    };
    struct RunStart {
        size_t polygon;  // the run starts before this polygon
        std::string name;
        int slot;
    };
    std::vector<Polygon> polygons;
    std::vector<Corner> corners;
    std::vector<RunStart> runs;
    void clear() {
        polygons.clear();
        corners.clear();
        runs.clear();
    }
};

// Files from this many bytes on (1 MB unless set) are built on a second
// thread, when the process may run on two cores. Tests and the fuzz targets
// set it to compare both ways; 0 restores the default.
void setThreadedFrom(size_t bytes);
size_t threadedFrom();

// Hands blocks of faces to the ObjectBuilder: on a thread of its own for
// large files (the builder reads only list entries appended before a block
// was handed over), or at once. The objects come out the same either way.
class FacePipeline {
public:
    FacePipeline(ObjectBuilder& builder, bool threaded);
    ~FacePipeline();
    FacePipeline(const FacePipeline&) = delete;
    FacePipeline& operator=(const FacePipeline&) = delete;

    // The block being filled; hand() when it has enough corners.
    FaceBlock& block() { return *current_; }
    static constexpr size_t kCornersPerBlock = size_t(1) << 14;
    void hand();
    // Builds what is left and ends the last run; rethrows std::bad_alloc
    // from the building thread.
    void finish();
    // The first line whose polygon was cut as a fan; 0 none.
    long fanLine() const { return fanLine_; }

private:
    void build(FaceBlock& block);
    void work();

    ObjectBuilder& builder_;
    std::vector<std::unique_ptr<FaceBlock>> blocks_;
    FaceBlock* current_ = nullptr;
    bool threaded_ = false;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<FaceBlock*> full_, free_;  // full_ in order, oldest first
    size_t nextFull_ = 0;
    bool done_ = false, failed_ = false;
    long fanLine_ = 0;
};

// ---- Material libraries (mtl_reader.cpp, mtl_materials.cpp) ----

struct MtlMaterial {
    std::string name;
    // Kd; without one, white under a map (exporters leave Kd out when a
    // texture gives the colour), else the grey exporters start from.
    float diffuse[3] = {0.8f, 0.8f, 0.8f};
    bool diffuseGiven = false;
    float emission[3] = {0.0f, 0.0f, 0.0f};  // Ke
    float alpha = 1.0f;                      // d, or 1 - Tr
    std::string diffuseMap;                  // map_Kd's file name as written
    std::string directory;                   // the library's folder, for the map
    float mapScale[2] = {1.0f, 1.0f};        // map_Kd -s u v
    float mapOffset[2] = {0.0f, 0.0f};       // map_Kd -o u v
    bool mapClamp = false;                   // map_Kd -clamp on
};

struct MtlLibraries {
    std::vector<MtlMaterial> materials;  // in the order the libraries define them
    std::vector<std::string> read;       // resolved paths of the libraries read, each once
};

// Reads one library into `libraries` (a path already read is skipped).
// False with `error` set for bad content; a library that does not exist is
// no failure (`found` false).
bool readMtlFile(const std::string& path, MtlLibraries& libraries, bool& found, std::string& error);

// The Model's materials for the usemtl names by slot (plus a default one for
// runs without a material or naming none the libraries define), the objects'
// materialRef, textures registered, each object's texture coordinates moved
// by its map's -s and -o (and clamped under -clamp). Warnings for names no
// library defines.
void buildMaterials(Model& model, SceneInfo& info, const std::string& objPath,
                    const std::vector<std::string>& slotNames, const std::vector<long>& slotLines,
                    const std::vector<int>& objectSlots, const MtlLibraries& libraries);

}  // namespace obj
}  // namespace scenefile
