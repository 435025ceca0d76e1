// The reading half of Model loading: the ASCII scene export file, line by
// line, into materials, objects and texture names.
//
// The reader recognises a line by the keyword at its start and passes over
// every other line together with any block it opens. A scene that contradicts
// itself (indices outside their arrays, counts the file cannot hold, counts
// that change under their lists, non-finite positions) is refused with a
// message that says where, instead of being drawn from memory it does not own.
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "model/ase_lines.h"
#include "model/ase_paths.h"
#include "model/ase_text.h"
#include "model/model.h"
#include "physics/vector.h"

namespace {

using ase::matchKeyword;
using ase::Scan;

// At most 254 characters per line read; a longer line reads as several.
constexpr int kLineBuffer = 256;
static_assert(ase::LineSource::kLineLimit < kLineBuffer, "a line and its NUL fit the buffer");
constexpr int kNameCapacity = 128;  // names keep at most 127 characters

// Shortest line that can carry one item of a list: the item's keyword. A count
// of items that the rest of the file cannot hold is refused before allocating.
constexpr long kMinVertexLine = sizeof("*MESH_VERTEX ") - 1;
constexpr long kMinFaceLine = sizeof("*MESH_FACE ") - 1;
constexpr long kMinTVertLine = sizeof("*MESH_TVERT ") - 1;
constexpr long kMinSubMaterialLine = sizeof("*SUBMATERIAL ") - 1;

constexpr long kMaxIndex = 65535;  // faces hold 16-bit indices

// Bytes the arrays of one load may take, per byte of file plus a fixed
// allowance. A count is checked against the bytes after it, but the same
// bytes could back the counts of block after block; the densest honest
// content (a sub-material per 13-byte line) needs about 17 per byte.
constexpr long long kArrayBytesPerFileByte = 32;
constexpr long long kArrayBytesAllowance = 1 << 20;

template <typename T>
T* allocate(int32_t count) {
    return new (std::nothrow) T[static_cast<size_t>(count)]();
}

bool hasOpen(const char* line) { return std::strchr(line, '{') != nullptr; }
bool hasClose(const char* line) { return std::strchr(line, '}') != nullptr; }

void turn(const float m[9], Vec3& n) {
    const Vec3 v = n;
    n.x = m[0] * v.x + m[1] * v.y + m[2] * v.z;
    n.y = m[3] * v.x + m[4] * v.y + m[5] * v.z;
    n.z = m[6] * v.x + m[7] * v.y + m[8] * v.z;
}

bool finite3(float x, float y, float z) { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }

// Keyword tables, in the order their block tests them.
const char* const kTopKeys[] = {"*MATERIAL_LIST", "*GEOMOBJECT", "*GROUP"};
const char* const kGroupKeys[] = {"*GEOMOBJECT "};
const char* const kMaterialListKeys[] = {"*MATERIAL "};
enum MaterialKey {
    kName, kAmbient, kDiffuse, kSpecular, kShine, kShineStrength, kTransparency, kWireSize,
    kSelfIllum, kMapDiffuse, kNumSubMaterials, kSubMaterial
};
const char* const kMaterialKeys[] = {
    "*MATERIAL_NAME ",         "*MATERIAL_AMBIENT ",      "*MATERIAL_DIFFUSE ",  "*MATERIAL_SPECULAR ",
    "*MATERIAL_SHINE ",        "*MATERIAL_SHINESTRENGTH ", "*MATERIAL_TRANSPARENCY ", "*MATERIAL_WIRESIZE ",
    "*MATERIAL_SELFILLUM ",    "*MAP_DIFFUSE ",           "*NUMSUBMTLS ",        "*SUBMATERIAL "};
constexpr int kSubMaterialKeyCount = kMapDiffuse + 1;  // a sub-material knows no sub-materials
const char* const kMapKeys[] = {"*BITMAP "};
const char* const kObjectKeys[] = {"*NODE_NAME ", "*NODE_TM ", "*MESH ", "*MATERIAL_REF "};
const char* const kNodeTmKeys[] = {"*TM_ROW0 ", "*TM_ROW1 ", "*TM_ROW2 "};
enum MeshKey {
    kNumVertex, kNumFaces, kVertexList, kFaceList, kNumTVertex, kTVertList, kTFaceList, kNormals,
    kMappingChannel
};
const char* const kMeshKeys[] = {"*MESH_NUMVERTEX ", "*MESH_NUMFACES ",  "*MESH_VERTEX_LIST ",
                                 "*MESH_FACE_LIST ", "*MESH_NUMTVERTEX ", "*MESH_TVERTLIST ",
                                 "*MESH_TFACELIST ", "*MESH_NORMALS ",   "*MESH_MAPPINGCHANNEL 3 "};
const char* const kChannelKeys[] = {"*MESH_NUMTVERTEX ", "*MESH_TVERTLIST ", "*MESH_TFACELIST "};
const char* const kVertexItem[] = {"*MESH_VERTEX "};
const char* const kFaceItem[] = {"*MESH_FACE "};
const char* const kTVertItem[] = {"*MESH_TVERT "};
const char* const kTFaceItem[] = {"*MESH_TFACE "};
const char* const kNormalItems[] = {"*MESH_FACENORMAL ", "*MESH_VERTEXNORMAL "};

template <size_t N>
constexpr int countOf(const char* const (&)[N]) {
    return static_cast<int>(N);
}

// Where each list of the object being read began, for messages about it.
struct ObjectLines {
    long object = 0;
    long faceList = 0;
    long tfaceList0 = 0;
    long tfaceList1 = 0;
};

class AseReader {
public:
    AseReader(Model& model, FILE* file, const char* path, long fileSize, std::string directory)
        : model_(model), lines_(file), path_(path), fileSize_(fileSize), directory_(std::move(directory)) {}

    int readTopLevel();
    void warnAboutTabs() const;

private:
    bool nextLine(char* line);
    int fail(long line, const char* format, ...) __attribute__((format(printf, 3, 4)));
    int endOfFile(long opened, const char* block) {
        return fail(opened, "end of file inside the %s block that opens here", block);
    }
    int match(char* line, const char* const* keys, int count);
    int skipBlock(const char* line);
    bool readCount(const char* text, long minLineBytes, int32_t limit, const char* keyword, int32_t& count);
    bool claim(size_t itemBytes, int32_t count, const char* what);

    int readGroup();
    int readMaterialList();
    int readMaterial(Material& material);
    int readSubMaterial(Material& material, int slot);
    int readMaterialField(int key, char* line, Material& material, int slot);
    int readMapDiffuse(Material& material, int slot);
    int registerTexture(const char* bitmap, Material& material, int slot);
    int readGeomObject();
    int readNodeTm(GeomObject& object);
    int readMesh(GeomObject& object, ObjectLines& lines);
    int readMappingChannel(Mesh& mesh, ObjectLines& lines);
    int readVertexList(const char* line, Mesh& mesh);
    int readFaceList(const char* line, int32_t count, Face*& faces, const char* block);
    int readTVertList(const char* line, int32_t count, TexVert*& tverts);
    int readNormals(const char* line, GeomObject& object);
    int checkObject(const GeomObject& object, const ObjectLines& lines);

    Model& model_;
    ase::LineSource lines_;
    const char* path_;
    long fileSize_;
    std::string directory_;  // whole, even where Model::directory had to cut it
    long lineNumber_ = 0;    // physical line where the last read began
    long nextLineNumber_ = 1;
    long tabLines_ = 0;
    long firstTabLine_ = 0;
    bool failed_ = false;
    long long claimed_ = 0;  // bytes of arrays allocated from counts so far
};

bool AseReader::nextLine(char* line) {
    size_t length = 0;
    if (!lines_.next(line, length)) return false;
    lineNumber_ = nextLineNumber_;
    // Lines come without their leading blanks, which every keyword test
    // strips anyway and no brace or quote test looks at. A NUL inside the
    // line ends it for every test, the line count included.
    if (length > 0 && line[length - 1] == '\n') ++nextLineNumber_;
    return true;
}

int AseReader::fail(long line, const char* format, ...) {
    if (failed_) return 0;  // the innermost reason is the one worth telling
    failed_ = true;
    char reason[384];
    va_list args;
    va_start(args, format);
    std::vsnprintf(reason, sizeof reason, format, args);
    va_end(args);
    std::snprintf(model_.lastError, sizeof model_.lastError, "%s, line %ld: %s", path_, line, reason);
    showModelMessage(model_.lastError, "Error");
    return 0;
}

int AseReader::match(char* line, const char* const* keys, int count) {
    for (int i = 0; i < count; ++i)
        if (matchKeyword(line, keys[i])) return i;
    for (int i = 0; i < count; ++i) {
        if (ase::matchesWithTab(line, keys[i])) {
            if (tabLines_++ == 0) firstTabLine_ = lineNumber_;
            break;
        }
    }
    return -1;
}

void AseReader::warnAboutTabs() const {
    if (tabLines_ == 0) return;
    std::fprintf(stderr,
                 "Warning: %s: %ld line(s) passed over because a tab, not a space, follows the keyword "
                 "(first at line %ld)\n",
                 path_, tabLines_, firstTabLine_);
}

// Passes over the block that `line` opens, nested blocks included. Counts
// depth instead of recursing, so deep nesting cannot exhaust the stack. A
// line that opens a nested block and also holds '}' closes its parent as
// soon as the nested block has been passed over.
int AseReader::skipBlock(const char* line) {
    if (!hasOpen(line)) return 1;
    const long opened = lineNumber_;
    long depth = 1;
    std::vector<long> closingOpeners;  // depths whose opening line also held '}'
    char next[kLineBuffer];
    for (;;) {
        if (!nextLine(next)) return fail(opened, "end of file inside a block that opens here");
        bool closes;
        if (hasOpen(next)) {
            ++depth;
            if (hasClose(next)) closingOpeners.push_back(depth);
            continue;
        }
        closes = hasClose(next);
        while (closes) {
            const long ended = depth--;
            if (depth == 0) return 1;
            closes = !closingOpeners.empty() && closingOpeners.back() == ended;
            if (closes) closingOpeners.pop_back();
        }
    }
}

bool AseReader::readCount(const char* text, long minLineBytes, int32_t limit, const char* keyword,
                          int32_t& count) {
    int32_t n = 0;
    if (!ase::readInt(text, n)) return fail(lineNumber_, "%s: the count does not fit a 32-bit integer", keyword);
    if (n < 0) return fail(lineNumber_, "%s: negative count %d", keyword, n);
    if (n > limit) return fail(lineNumber_, "%s: count %d is more than %d", keyword, n, limit);
    const long remaining = fileSize_ - lines_.offset();
    if (static_cast<long long>(n) * minLineBytes > remaining)
        return fail(lineNumber_, "%s: count %d is more than the rest of the file can hold", keyword, n);
    count = n;
    return 1;
}

bool AseReader::claim(size_t itemBytes, int32_t count, const char* what) {
    claimed_ += static_cast<long long>(itemBytes) * count;
    if (claimed_ <= kArrayBytesPerFileByte * fileSize_ + kArrayBytesAllowance) return true;
    return fail(lineNumber_, "%d %s need more memory than a file of %ld bytes can justify", count, what, fileSize_);
}

int AseReader::readTopLevel() {
    char line[kLineBuffer];
    while (nextLine(line)) {
        int ok = 1;
        switch (match(line, kTopKeys, countOf(kTopKeys))) {
            case 0: ok = readMaterialList(); break;
            case 1: ok = readGeomObject(); break;
            case 2: ok = readGroup(); break;
            default: ok = skipBlock(line); break;
        }
        if (!ok) return 0;
    }
    return 1;
}

int AseReader::readGroup() {
    const long opened = lineNumber_;
    char line[kLineBuffer];
    for (;;) {
        if (!nextLine(line)) return endOfFile(opened, "*GROUP");
        const int ok = match(line, kGroupKeys, countOf(kGroupKeys)) == 0 ? readGeomObject() : skipBlock(line);
        if (!ok) return 0;
        if (hasClose(line)) return 1;
    }
}

int AseReader::readMaterialList() {
    const long opened = lineNumber_;
    char line[kLineBuffer];
    for (;;) {
        if (!nextLine(line)) return endOfFile(opened, "*MATERIAL_LIST");
        int ok;
        if (match(line, kMaterialListKeys, countOf(kMaterialListKeys)) == 0) {
            Material material;
            ok = readMaterial(material);
            if (ok) {
                try {
                    model_.materials.push_back(material);
                } catch (...) {
                    releaseMaterial(material);
                    throw;
                }
            } else {
                releaseMaterial(material);
            }
        } else {
            ok = skipBlock(line);
        }
        if (!ok) return 0;
        if (hasClose(line)) return 1;
    }
}

int AseReader::readMaterial(Material& material) {
    const long opened = lineNumber_;
    char line[kLineBuffer];
    for (;;) {
        if (!nextLine(line)) return endOfFile(opened, "*MATERIAL");
        const int key = match(line, kMaterialKeys, countOf(kMaterialKeys));
        int ok = 1;
        if (key == kNumSubMaterials) {
            int32_t n = 0;
            ok = readCount(line, kMinSubMaterialLine, INT32_MAX, "*NUMSUBMTLS", n);
            if (ok) {
                // A repeated count starts the sub-materials afresh.
                releaseMaterial(material);
                material.subMaterialCount = n;
                if (n > 0 && !claim(sizeof(Material), n, "sub-materials")) {
                    material.subMaterialCount = 0;
                    ok = 0;
                } else if (n > 0) {
                    material.subMaterials = allocate<Material>(n);
                    if (!material.subMaterials) {
                        material.subMaterialCount = 0;
                        ok = fail(lineNumber_, "out of memory for %d sub-materials", n);
                    }
                }
            }
        } else if (key == kSubMaterial) {
            int32_t k = -1;
            if (!ase::readInt(line, k)) k = -1;
            if (k >= 0 && k < material.subMaterialCount)
                ok = readSubMaterial(material.subMaterials[k], k);
            else
                ok = skipBlock(line);
        } else if (key >= 0) {
            ok = readMaterialField(key, line, material, -1);
        } else {
            ok = skipBlock(line);
        }
        if (!ok) return 0;
        if (hasClose(line)) return 1;
    }
}

int AseReader::readSubMaterial(Material& material, int slot) {
    const long opened = lineNumber_;
    char line[kLineBuffer];
    for (;;) {
        if (!nextLine(line)) return endOfFile(opened, "*SUBMATERIAL");
        const int key = match(line, kMaterialKeys, kSubMaterialKeyCount);
        const int ok = key >= 0 ? readMaterialField(key, line, material, slot) : skipBlock(line);
        if (!ok) return 0;
        if (hasClose(line)) return 1;
    }
}

// The keywords a material and a sub-material share, from the name to the map.
int AseReader::readMaterialField(int key, char* line, Material& m, int slot) {
    float* colour = nullptr;
    switch (key) {
        case kName: ase::readQuoted(line, m.name, kNameCapacity); return 1;
        case kAmbient: colour = m.ambient; break;
        case kDiffuse: colour = m.diffuse; break;
        case kSpecular: colour = m.specular; break;
        case kShine: m.shine = ase::readFloat(line); return 1;
        case kShineStrength: m.shineStrength = ase::readFloat(line); return 1;
        case kTransparency: m.transparency = ase::readFloat(line); return 1;
        case kWireSize: m.wireSize = ase::readFloat(line); return 1;
        case kSelfIllum: m.selfIllum = ase::readFloat(line); return 1;
        case kMapDiffuse: return readMapDiffuse(m, slot);
        default: return 1;
    }
    Scan(line).real(colour[0]).blank().real(colour[1]).blank().real(colour[2]);
    colour[3] = 1.0f;
    return 1;
}

int AseReader::readMapDiffuse(Material& material, int slot) {
    const long opened = lineNumber_;
    char bitmap[kNameCapacity] = {};
    char line[kLineBuffer];
    for (;;) {
        if (!nextLine(line)) return endOfFile(opened, "*MAP_DIFFUSE");
        if (match(line, kMapKeys, countOf(kMapKeys)) == 0) {
            ase::readQuoted(line, bitmap, kNameCapacity);
        } else if (!skipBlock(line)) {
            return 0;
        }
        if (hasClose(line)) break;
    }
    if (bitmap[0] == '\0') return fail(opened, "*MAP_DIFFUSE without a *BITMAP file name");
    return registerTexture(bitmap, material, slot);
}

int AseReader::registerTexture(const char* bitmap, Material& material, int slot) {
    // The lightmap slot is left out when lightmaps are not wanted.
    if (model_.loadLightmaps == 0 && slot == 1) return 1;
    const std::string path = resolveTexturePath(bitmap, directory_);
    for (size_t i = 0; i < model_.textureNames.size(); ++i) {
        if (path == model_.textureNames[i]) {
            material.textureIndex = static_cast<int32_t>(i);
            return 1;
        }
    }
    char* copy = static_cast<char*>(std::malloc(path.size() + 1));
    if (!copy) return fail(lineNumber_, "out of memory for a texture name");
    std::memcpy(copy, path.c_str(), path.size() + 1);
    try {
        model_.textureNames.push_back(copy);
    } catch (...) {
        std::free(copy);
        throw;
    }
    material.textureIndex = static_cast<int32_t>(model_.textureNames.size() - 1);
    return 1;
}

int AseReader::readGeomObject() {
    ObjectLines lines;
    lines.object = lineNumber_;
    GeomObject object;
    char line[kLineBuffer];
    int ok = 1;
    for (;;) {
        if (!nextLine(line)) {
            ok = endOfFile(lines.object, "*GEOMOBJECT");
            break;
        }
        switch (match(line, kObjectKeys, countOf(kObjectKeys))) {
            case 0: ase::readQuoted(line, object.name, kNameCapacity); break;
            case 1: ok = readNodeTm(object); break;
            case 2: ok = readMesh(object, lines); break;
            case 3: {
                // An index that does not fit is no index at all: no material.
                int32_t ref = -1;
                object.materialRef = ase::readInt(line, ref) ? ref : -1;
                break;
            }
            default: ok = skipBlock(line); break;
        }
        if (!ok || hasClose(line)) break;
    }
    if (ok) ok = checkObject(object, lines);
    if (!ok) {
        releaseMesh(object.mesh);
        return 0;
    }
    try {
        model_.objects.push_back(object);
    } catch (...) {
        releaseMesh(object.mesh);
        throw;
    }
    return 1;
}

int AseReader::checkObject(const GeomObject& object, const ObjectLines& lines) {
    const Mesh& m = object.mesh;
    if (m.faceCount == 0) return 1;
    if (!m.faces)
        return fail(lines.object, "object \"%s\" counts %d faces but has no *MESH_FACE_LIST", object.name,
                    m.faceCount);
    if (!m.vertices || m.vertexCount == 0)
        return fail(lines.object, "object \"%s\" has faces but no vertices", object.name);
    for (int32_t f = 0; f < m.faceCount; ++f) {
        for (uint16_t corner : {m.faces[f].a, m.faces[f].b, m.faces[f].c}) {
            if (corner >= m.vertexCount)
                return fail(lines.faceList, "object \"%s\", face %d: vertex index %u outside 0..%d", object.name, f,
                            unsigned(corner), m.vertexCount - 1);
        }
    }
    struct Channel {
        const TexVert* tverts;
        int32_t count;
        const Face* tfaces;
        long line;
        const char* what;
    };
    const Channel channels[] = {{m.tverts0, m.tvertCount0, m.tfaces0, lines.tfaceList0, "texture face"},
                                {m.tverts1, m.tvertCount1, m.tfaces1, lines.tfaceList1,
                                 "mapping channel 3 texture face"}};
    for (const Channel& c : channels) {
        if (!c.tverts || !c.tfaces) continue;  // the channel is absent: nothing is looked up
        for (int32_t f = 0; f < m.faceCount; ++f) {
            for (uint16_t corner : {c.tfaces[f].a, c.tfaces[f].b, c.tfaces[f].c}) {
                if (corner >= c.count)
                    return fail(c.line, "object \"%s\", %s %d: texture vertex index %u outside 0..%d", object.name,
                                c.what, f, unsigned(corner), c.count - 1);
            }
        }
    }
    return 1;
}

int AseReader::readNodeTm(GeomObject& object) {
    const long opened = lineNumber_;
    float rows[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    char line[kLineBuffer];
    for (;;) {
        if (!nextLine(line)) return endOfFile(opened, "*NODE_TM");
        const int row = match(line, kNodeTmKeys, countOf(kNodeTmKeys));
        if (row >= 0) {
            float* r = rows[row];
            Scan(line).real(r[0]).blank().real(r[1]).blank().real(r[2]);
            if (!finite3(r[0], r[1], r[2])) return fail(lineNumber_, "*TM_ROW%d is not finite", row);
        } else if (!skipBlock(line)) {
            return 0;
        }
        if (hasClose(line)) break;
    }
    // Stored by columns, each column scaled to unit length.
    float* m = object.rotation;
    for (int column = 0; column < 3; ++column) {
        m[3 * column + 0] = rows[0][column];
        m[3 * column + 1] = rows[1][column];
        m[3 * column + 2] = rows[2][column];
        Vec3 axis(m[3 * column + 0], m[3 * column + 1], m[3 * column + 2]);
        normalize(axis);
        m[3 * column + 0] = axis.x;
        m[3 * column + 1] = axis.y;
        m[3 * column + 2] = axis.z;
    }
    return 1;
}

int AseReader::readMesh(GeomObject& object, ObjectLines& lines) {
    Mesh& m = object.mesh;
    const long opened = lineNumber_;
    char line[kLineBuffer];
    for (;;) {
        if (!nextLine(line)) return endOfFile(opened, "*MESH");
        int ok = 1;
        int32_t n = 0;
        switch (match(line, kMeshKeys, countOf(kMeshKeys))) {
            case kNumVertex:
                ok = readCount(line, kMinVertexLine, kMaxObjectVertices, "*MESH_NUMVERTEX", n);
                if (ok && (m.vertices || m.vertexNormals) && n != m.vertexCount)
                    ok = fail(lineNumber_, "*MESH_NUMVERTEX changes the count after the vertices were read");
                if (ok) m.vertexCount = n;
                break;
            case kNumFaces:
                ok = readCount(line, kMinFaceLine, INT32_MAX, "*MESH_NUMFACES", n);
                if (ok && (m.faces || m.tfaces0 || m.tfaces1 || m.faceNormals) && n != m.faceCount)
                    ok = fail(lineNumber_, "*MESH_NUMFACES changes the count after the faces were read");
                if (ok) m.faceCount = n;
                break;
            case kVertexList: ok = readVertexList(line, m); break;
            case kFaceList:
                lines.faceList = lineNumber_;
                ok = readFaceList(line, m.faceCount, m.faces, "*MESH_FACE_LIST");
                break;
            case kNumTVertex:
                ok = readCount(line, kMinTVertLine, INT32_MAX, "*MESH_NUMTVERTEX", n);
                if (ok && m.tverts0 && n != m.tvertCount0)
                    ok = fail(lineNumber_, "*MESH_NUMTVERTEX changes the count after the texture vertices were read");
                if (ok) m.tvertCount0 = n;
                break;
            case kTVertList: ok = readTVertList(line, m.tvertCount0, m.tverts0); break;
            case kTFaceList:
                lines.tfaceList0 = lineNumber_;
                ok = readFaceList(line, m.faceCount, m.tfaces0, "*MESH_TFACELIST");
                break;
            case kNormals: ok = readNormals(line, object); break;
            case kMappingChannel: ok = readMappingChannel(m, lines); break;
            default: ok = skipBlock(line); break;
        }
        if (!ok) return 0;
        if (hasClose(line)) return 1;
    }
}

int AseReader::readMappingChannel(Mesh& m, ObjectLines& lines) {
    const long opened = lineNumber_;
    char line[kLineBuffer];
    for (;;) {
        if (!nextLine(line)) return endOfFile(opened, "*MESH_MAPPINGCHANNEL 3");
        int ok = 1;
        int32_t n = 0;
        switch (match(line, kChannelKeys, countOf(kChannelKeys))) {
            case 0:
                ok = readCount(line, kMinTVertLine, INT32_MAX, "*MESH_NUMTVERTEX", n);
                if (ok && m.tverts1 && n != m.tvertCount1)
                    ok = fail(lineNumber_, "*MESH_NUMTVERTEX changes the count after the texture vertices were read");
                if (ok) m.tvertCount1 = n;
                break;
            case 1: ok = readTVertList(line, m.tvertCount1, m.tverts1); break;
            case 2:
                lines.tfaceList1 = lineNumber_;
                ok = readFaceList(line, m.faceCount, m.tfaces1, "*MESH_TFACELIST");
                break;
            default: ok = skipBlock(line); break;
        }
        if (!ok) return 0;
        if (hasClose(line)) return 1;
    }
}

// The list readers share one pattern: a count read before the list (0: the
// list is passed over), one array for the count, item lines stored in the
// order they come while slots are free, other lines ignored, '}' ends.

int AseReader::readVertexList(const char* opener, Mesh& m) {
    if (m.vertexCount == 0) return skipBlock(opener);
    const long opened = lineNumber_;
    if (!claim(sizeof(Vec3), m.vertexCount, "vertices")) return 0;
    delete[] m.vertices;  // a list given twice: the last one counts
    m.vertices = allocate<Vec3>(m.vertexCount);
    if (!m.vertices) return fail(opened, "out of memory for %d vertices", m.vertexCount);
    int32_t stored = 0;
    char line[kLineBuffer];
    for (;;) {
        if (!nextLine(line)) return endOfFile(opened, "*MESH_VERTEX_LIST");
        if (match(line, kVertexItem, 1) == 0 && stored < m.vertexCount) {
            long number = 0;
            Vec3& v = m.vertices[stored++];
            Scan(line).integer(number).blank().real(v.x).blank().real(v.y).blank().real(v.z);
            if (!finite3(v.x, v.y, v.z)) return fail(lineNumber_, "vertex %d is not finite", stored - 1);
        }
        if (hasClose(line)) return 1;
    }
}

int AseReader::readFaceList(const char* opener, int32_t count, Face*& faces, const char* block) {
    if (count == 0) return skipBlock(opener);
    const long opened = lineNumber_;
    const bool geometry = std::strcmp(block, "*MESH_FACE_LIST") == 0;
    if (!claim(sizeof(Face), count, geometry ? "faces" : "texture faces")) return 0;
    delete[] faces;
    faces = allocate<Face>(count);
    if (!faces) return fail(opened, "out of memory for %d faces", count);
    const char* const* item = geometry ? kFaceItem : kTFaceItem;
    int32_t stored = 0;
    char line[kLineBuffer];
    for (;;) {
        if (!nextLine(line)) return endOfFile(opened, block);
        if (match(line, item, 1) == 0 && stored < count) {
            long number = 0;
            long corner[3] = {0, 0, 0};
            Scan scan(line);
            if (geometry) {
                scan.integer(number).literal(':').blank().literal('A').literal(':').blank().integer(corner[0]);
                scan.blank().literal('B').literal(':').blank().integer(corner[1]);
                scan.blank().literal('C').literal(':').blank().integer(corner[2]);
            } else {
                scan.integer(number).blank().integer(corner[0]).blank().integer(corner[1]).blank().integer(corner[2]);
            }
            for (long c : corner) {
                if (c < 0 || c > kMaxIndex)
                    return fail(lineNumber_, "%s %d: index %ld does not fit 16 bits", geometry ? "face" : "texture face",
                                stored, c);
            }
            faces[stored++] = Face{static_cast<uint16_t>(corner[0]), static_cast<uint16_t>(corner[1]),
                                   static_cast<uint16_t>(corner[2])};
        }
        if (hasClose(line)) return 1;
    }
}

int AseReader::readTVertList(const char* opener, int32_t count, TexVert*& tverts) {
    if (count == 0) return skipBlock(opener);
    const long opened = lineNumber_;
    if (!claim(sizeof(TexVert), count, "texture vertices")) return 0;
    delete[] tverts;
    tverts = allocate<TexVert>(count);
    if (!tverts) return fail(opened, "out of memory for %d texture vertices", count);
    int32_t stored = 0;
    char line[kLineBuffer];
    for (;;) {
        if (!nextLine(line)) return endOfFile(opened, "*MESH_TVERTLIST");
        if (match(line, kTVertItem, 1) == 0 && stored < count) {
            long number = 0;
            TexVert& t = tverts[stored++];
            Scan(line).integer(number).blank().real(t.u).blank().real(t.v);
        }
        if (hasClose(line)) return 1;
    }
}

// Normals from the file are turned into world space by the rotation read so
// far; face normals are made unit length, vertex normals stay as given.
int AseReader::readNormals(const char* opener, GeomObject& object) {
    Mesh& m = object.mesh;
    if (m.vertexCount == 0) return skipBlock(opener);
    const long opened = lineNumber_;
    if (!claim(sizeof(Vec3), m.vertexCount, "vertex normals") || !claim(sizeof(Vec3), m.faceCount, "face normals"))
        return 0;
    delete[] m.vertexNormals;
    delete[] m.faceNormals;
    m.faceNormals = nullptr;
    m.vertexNormals = allocate<Vec3>(m.vertexCount);
    if (!m.vertexNormals) return fail(opened, "out of memory for %d vertex normals", m.vertexCount);
    if (m.faceCount != 0) {
        m.faceNormals = allocate<Vec3>(m.faceCount);
        if (!m.faceNormals) return fail(opened, "out of memory for %d face normals", m.faceCount);
    }
    char line[kLineBuffer];
    for (;;) {
        if (!nextLine(line)) return endOfFile(opened, "*MESH_NORMALS");
        const int key = match(line, kNormalItems, countOf(kNormalItems));
        if (key >= 0) {
            const int32_t limit = key == 0 ? m.faceCount : m.vertexCount;
            long index = -1;
            Vec3 n;
            Scan(line).integer(index).blank().real(n.x).blank().real(n.y).blank().real(n.z);
            if (index >= 0 && index < limit) {
                turn(object.rotation, n);
                if (key == 0) {
                    normalize(n);
                    m.faceNormals[index] = n;
                } else {
                    m.vertexNormals[index] = n;
                }
            }
        }
        if (hasClose(line)) return 1;
    }
}

}  // namespace

int Model::readFile(const char* path, int loadLightmapsFlag) {
    lastError[0] = '\0';
    loadLightmaps = loadLightmapsFlag;
    clear();

    long size = 0;
    FILE* file = openRegularFile(path, size);
    if (!file) {
        char text[256];
        std::snprintf(text, sizeof text, "Unable to find the file: %s!", path);
        std::snprintf(lastError, sizeof lastError, "%s", text);
        showModelMessage(text, "Error");
        return 0;
    }

    const char* slash = std::strrchr(path, '/');
    const std::string dir = slash ? std::string(path, slash + 1) : std::string();
    std::snprintf(directory, sizeof directory, "%s", dir.c_str());

    AseReader reader(*this, file, path, size, dir);
    int ok = 0;
    try {
        ok = reader.readTopLevel();
    } catch (const std::bad_alloc&) {
        std::snprintf(lastError, sizeof lastError, "%s: out of memory", path);
        showModelMessage(lastError, "Error");
        ok = 0;
    }
    std::fclose(file);
    reader.warnAboutTabs();
    return ok;
}
