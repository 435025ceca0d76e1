// The scene reader's parts: one block reader, driven by each block's table of
// keywords, and the actions of the blocks, split by kind (ase_materials.cpp,
// ase_objects.cpp, ase_lists.cpp). Private to src/model.
//
// A block reader is entered after the line that opened its block has been
// consumed. It reads lines until one holds '}' (end of file fails the block,
// except for the outermost ones, below), tests the block's keywords in table
// order on each, performs the action of the first that matches, and passes
// any other line to skipBlock (blocks) or ignores it (lists). A failing
// action fails the block and all around it.
//
// Files that real tools write, read beyond the letter of the format: a tab
// after a keyword counts as its blank (Q3Map2's -convert writes one after
// every keyword), and a file that ends inside a top-level block, with every
// block within it whole, is taken as closed there with a warning (exports
// that lose their last '}').
#pragma once

#include <atomic>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "model/ase_lines.h"
#include "model/ase_text.h"
#include "model/model.h"

namespace ase {

struct Block {
    const char* name;  // as messages name the block
    const Key* keys;
    int keyCount;
    bool skipsOthers;  // false for lists: their other lines are ignored
    bool closedByEnd;  // top-level blocks: the end of the file may close them (with a warning)
};

template <size_t N>
constexpr int countOf(const Key (&)[N]) {
    return static_cast<int>(N);
}

constexpr int kNameCapacity = 128;  // names keep at most 127 characters

// Bytes the arrays of one load may take, per byte of file plus a fixed
// allowance. A count is checked against the bytes after it, but the same
// bytes could back the counts of block after block; the densest honest
// content (a sub-material per 13-byte line) needs about 17 per byte.
constexpr long long kArrayBytesPerFileByte = 32;
constexpr long long kArrayBytesAllowance = 1 << 20;

// Where each list of the object being read began, for messages about it.
struct ObjectLines {
    long object = 0;
    long faceList = 0;
    long tfaceList0 = 0;
    long tfaceList1 = 0;
};

// One texture channel of a mesh: channel 0 in the mesh block, channel 1 in
// *MESH_MAPPINGCHANNEL 3, read by the same actions.
struct TexChannel {
    TexVert*& tverts;
    int32_t& count;
    Face*& tfaces;
    long& tfaceLine;
};

// How a large file is read on several threads (ase_parallel.cpp): files of
// at least `minBytes`, on at most `threads` threads (0: one per processor the
// process may run on, up to 8), each taking `chunksPerThread` pieces of it.
// Tests and the fuzzer lower `minBytes` to reach the splitting with small
// files; the result never depends on these.
struct ParallelReading {
    long minBytes = 4L << 20;
    int threads = 0;
    int chunksPerThread = 4;
};
void setParallelReading(const ParallelReading& reading);

class Reader {
public:
    Reader(Model& model, int fd, const char* path, long fileSize, std::string directory, long begin = 0)
        : model_(model),
          fd_(fd),
          lines_(fd, begin),
          path_(path),
          fileSize_(fileSize),
          directory_(std::move(directory)) {}

    // Top-level lines to note while reading (Model::readFile's `wanted`).
    void noteTopLevel(const std::vector<std::string>* keywords) { keywords_ = keywords; }
    // The whole file: the top level, on several threads when it is large.
    int readAll();
    // After a successful readAll: the lines noted, and whether a count of
    // braces finds the same top level.
    void giveNotes(TopLevelLines& wanted);

private:
    struct Speculation;

    // Top-level lines until the end of the file, or until a top-level line
    // would start at or after `stopAt_`.
    int readTopLevel();
    // ase_parallel.cpp: what a piece read on its own gives, and taking it
    // over when it started where this reader stands.
    static void speculate(Speculation& piece);
    bool adopt(Speculation& piece);

    // The next line without its leading blanks, or null at the end of the
    // file. It stays valid until the next line is read; facts_ tell its braces.
    char* nextLine();
    void noteLine(const char* line, long offset);
    int fail(long line, const char* format, ...) __attribute__((format(printf, 3, 4)));
    // What loads but was taken on trust: on standard error and in Model::warnings.
    void warn(long line, const char* format, ...) __attribute__((format(printf, 3, 4)));
    // 1 when the block may end with the file (the warning said so), else the failure.
    int endOfFile(long opened, const Block& block);
    // Index of the first of the block's keywords that starts `line`, which
    // then points past it; -1 when none does.
    int match(const char*& line, const Block& block);
    // Passes over the block that the line just read opens, if it opens one.
    int skipBlock();
    bool readCount(const char* text, long minLineBytes, int32_t limit, const char* keyword, int32_t& count);
    bool claim(size_t itemBytes, int32_t count, const char* what);
    long long arrayAllowance() const { return kArrayBytesPerFileByte * fileSize_ + kArrayBytesAllowance; }

    template <typename Action>
    int readBlock(const Block& block, Action action);

    // ase_materials.cpp
    int readMaterialList();
    int readMaterial(Material& material);
    int readSubMaterialCount(const char* line, Material& material);
    int readSubMaterial(Material& material, int slot);
    struct MapChoice;
    int readMaterialField(int key, const char* line, Material& material, int slot, MapChoice& maps);
    int readMapDiffuse(Material& material, int slot);
    int readMapGeneric(MapChoice& maps);
    int settleMaps(const MapChoice& maps, Material& material, int slot);
    int registerTexture(const char* bitmap, Material& material, int slot);

    // ase_objects.cpp
    int readGroup();
    int readGeomObject();
    int readNodeTm(GeomObject& object);
    int readMesh(GeomObject& object, ObjectLines& lines);
    int readMappingChannel(Mesh& mesh, ObjectLines& lines);
    int readChannelField(int key, const char* line, Mesh& mesh, TexChannel channel);
    int checkObject(const GeomObject& object, const ObjectLines& lines);

    // ase_lists.cpp
    // Each entered on the line that opens its list.
    int readVertexList(Mesh& mesh);
    int readFaceList(int32_t count, Face*& faces, bool geometry);  // else texture faces
    int readTVertList(int32_t count, TexVert*& tverts);
    int readNormals(GeomObject& object);

    Model& model_;
    int fd_;
    LineSource lines_;
    const char* path_;
    long fileSize_;
    std::string directory_;  // whole, even where Model::directory had to cut it
    LineFacts facts_ = {};
    long lineNumber_ = 0;  // physical line where the last read began
    long nextLineNumber_ = 1;
    bool failed_ = false;
    bool endWarned_ = false;  // the blocks the end of the file closed: told once
    long long claimed_ = 0;   // bytes of arrays allocated from counts so far
    long stopAt_ = LONG_MAX;
    bool reachedEnd_ = false;
    // A piece read ahead on another thread: it tells no one of failures and
    // reads no materials (their texture names depend on all before them);
    // either makes it `unusable_`, and the piece is read again in order.
    bool speculative_ = false;
    bool unusable_ = false;
    // What all pieces read ahead have claimed together: they share one
    // allowance, so that reading ahead never holds more than one more load's
    // worth of arrays, whatever the file claims.
    std::atomic<long long>* aheadClaimed_ = nullptr;
    // Noting top-level lines for a second reader (none when null): the
    // lines found, and whether the plain count of braces (LineSource's)
    // stands at depth 0 exactly on the lines read here as top-level ones:
    // it does at each of those, and the lines with a brace that it met at
    // depth 0 are all among them. Any other line met at depth 0 lies in a
    // block of this reader's, which ends on a line with '}' (met at depth 0
    // too) or with the file.
    const std::vector<std::string>* keywords_ = nullptr;
    std::vector<TopLevelLines::Line> noted_;
    bool sameTopLevel_ = true;
    long topLinesWithBraces_ = 0;
    long adoptedBraceLinesAtDepth0_ = 0;  // of the pieces taken over
};

template <typename Action>
int Reader::readBlock(const Block& block, Action action) {
    const long opened = lineNumber_;
    for (;;) {
        const char* line = nextLine();
        if (!line) return endOfFile(opened, block);
        const int key = match(line, block);
        // Taken before the action, which reads lines of its own over this one.
        const bool closes = facts_.closes;
        const int ok = key >= 0 ? action(key, line) : block.skipsOthers ? skipBlock() : 1;
        if (!ok) return 0;
        if (closes) return 1;
    }
}

}  // namespace ase
