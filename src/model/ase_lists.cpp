// The list blocks: vertices, faces, texture vertices, texture faces and
// normals. They share one pattern: a count read before the list (0: the list
// is passed over), one array for the count, item lines stored in the order
// they come while slots are free, other lines ignored, '}' ends.
#include <cmath>
#include <new>

#include "model/ase_reader.h"
#include "math/vector.h"

namespace ase {

namespace {

constexpr long kMaxIndex = 65535;  // faces hold 16-bit indices

// The blank that ends each key tells an item from longer keywords that begin the same way:
// "*MESH_VERTEX_LIST" has '_' where "*MESH_VERTEX " has its blank.
const Key kVertexItem[] = {key("*MESH_VERTEX ")};
const Block kVertexListBlock = {"*MESH_VERTEX_LIST", kVertexItem, 1, false, false};
const Key kFaceItem[] = {key("*MESH_FACE ")};
const Block kFaceListBlock = {"*MESH_FACE_LIST", kFaceItem, 1, false, false};
const Key kTFaceItem[] = {key("*MESH_TFACE ")};
const Block kTFaceListBlock = {"*MESH_TFACELIST", kTFaceItem, 1, false, false};
const Key kTVertItem[] = {key("*MESH_TVERT ")};
const Block kTVertListBlock = {"*MESH_TVERTLIST", kTVertItem, 1, false, false};
// These values stand for positions in kNormalItems, and readNormals compares the key it is handed
// with them, so the two must keep the same order.
enum NormalKey { kFaceNormal, kVertexNormal };
const Key kNormalItems[] = {key("*MESH_FACENORMAL "), key("*MESH_VERTEXNORMAL ")};
const Block kNormalsBlock = {"*MESH_NORMALS", kNormalItems, countOf(kNormalItems), false, false};

// Gives null instead of throwing, which lets the callers report the failure with their own line
// and count. The count must not be negative, since the cast would turn it into a huge size.
template <typename T>
T* allocate(int32_t count) {
    return new (std::nothrow) T[static_cast<size_t>(count)]();
}

bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Multiplies the row-major 3x3 matrix by n in place. The copy is needed because n.x is overwritten
// before the other rows read it. With m = {0,-1,0, 1,0,0, 0,0,1}, (1,0,0) becomes (0,1,0).
void turn(const float m[9], Vec3& n) {
    const Vec3 v = n;
    n.x = m[0] * v.x + m[1] * v.y + m[2] * v.z;
    n.y = m[3] * v.x + m[4] * v.y + m[5] * v.z;
    n.z = m[6] * v.x + m[7] * v.y + m[8] * v.z;
}

}  // namespace

int Reader::readVertexList(Mesh& m) {
    if (m.vertexCount == 0) return skipBlock();
    const long opened = lineNumber_;
    if (!claim(sizeof(Vec3), m.vertexCount, "vertices")) return 0;
    delete[] m.vertices;  // a list given twice: the last one counts
    // Assigned straight to the member just freed, so a failed allocation leaves null there and not
    // a dangling pointer.
    m.vertices = allocate<Vec3>(m.vertexCount);
    if (!m.vertices) return fail(opened, "out of memory for %d vertices", m.vertexCount);
    int32_t stored = 0;
    return readBlock(kVertexListBlock, [&](int, const char* line) {
        if (stored == m.vertexCount) return 1;
        long number = 0;
        // The slot follows the order of the lines, and the number in the line is read only to get
        // past it: lines numbered 0, 2, 1 fill slots 0, 1, 2.
        Vec3& v = m.vertices[stored++];
        Scan(line).integer(number).blank().real(v.x).blank().real(v.y).blank().real(v.z);
        // The slot was already counted above, hence stored - 1.
        if (!finite(v)) return fail(lineNumber_, "vertex %d is not finite", stored - 1);
        return 1;
    });
}

// Serves both kinds of face: `geometry` picks the block, the wording of errors and the line
// format. `faces` is a reference to the pointer, so the new array replaces the caller's own.
int Reader::readFaceList(int32_t count, Face*& faces, bool geometry) {
    if (count == 0) return skipBlock();
    const long opened = lineNumber_;
    if (!claim(sizeof(Face), count, geometry ? "faces" : "texture faces")) return 0;
    delete[] faces;
    faces = allocate<Face>(count);
    if (!faces) return fail(opened, "out of memory for %d faces", count);
    int32_t stored = 0;
    return readBlock(geometry ? kFaceListBlock : kTFaceListBlock, [&](int, const char* line) {
        if (stored == count) return 1;
        long number = 0;
        long corner[3] = {0, 0, 0};
        Scan scan(line);
        if (geometry) {
            // Geometry corners are labelled, as in "0: A: 4 B: 5 C: 6"; the colon after the face
            // number may be absent. Texture faces are bare numbers, as in "0 4 5 6".
            scan.integer(number).optional(':').blank().literal('A').literal(':').blank().integer(corner[0]);
            scan.blank().literal('B').literal(':').blank().integer(corner[1]);
            scan.blank().literal('C').literal(':').blank().integer(corner[2]);
        } else {
            scan.integer(number).blank().integer(corner[0]).blank().integer(corner[1]).blank().integer(corner[2]);
        }
        // Tested while still long, because the casts below would wrap without a sign: 65536 would
        // become 0 and -1 would become 65535.
        for (long c : corner) {
            if (c < 0 || c > kMaxIndex)
                return fail(lineNumber_, "%s %d: index %ld does not fit 16 bits", geometry ? "face" : "texture face",
                            stored, c);
        }
        // The slot is taken only after all corners pass, so the message above can use `stored`
        // itself as the face's number.
        faces[stored++] =
            Face{static_cast<uint16_t>(corner[0]), static_cast<uint16_t>(corner[1]), static_cast<uint16_t>(corner[2])};
        return 1;
    });
}

int Reader::readTVertList(int32_t count, TexVert*& tverts) {
    if (count == 0) return skipBlock();
    const long opened = lineNumber_;
    if (!claim(sizeof(TexVert), count, "texture vertices")) return 0;
    delete[] tverts;
    tverts = allocate<TexVert>(count);
    if (!tverts) return fail(opened, "out of memory for %d texture vertices", count);
    int32_t stored = 0;
    return readBlock(kTVertListBlock, [&](int, const char* line) {
        if (stored == count) return 1;
        long number = 0;
        TexVert& t = tverts[stored++];
        // Only two coordinates are kept; whatever follows them on the line is left unread.
        Scan(line).integer(number).blank().real(t.u).blank().real(t.v);
        return 1;
    });
}

// Normals from the file are turned into world space by the rotation read so
// far; face normals are made unit length, vertex normals stay as given.
int Reader::readNormals(GeomObject& object) {
    Mesh& m = object.mesh;
    if (m.vertexCount == 0) return skipBlock();
    const long opened = lineNumber_;
    // Both claims come before either array is freed, so a refusal leaves the old normals in place.
    if (!claim(sizeof(Vec3), m.vertexCount, "vertex normals") || !claim(sizeof(Vec3), m.faceCount, "face normals"))
        return 0;
    delete[] m.vertexNormals;
    delete[] m.faceNormals;
    // Cleared at once because the vertex normals' failure below returns early, and with no faces
    // nothing is assigned here again.
    m.faceNormals = nullptr;
    m.vertexNormals = allocate<Vec3>(m.vertexCount);
    if (!m.vertexNormals) return fail(opened, "out of memory for %d vertex normals", m.vertexCount);
    if (m.faceCount != 0) {
        m.faceNormals = allocate<Vec3>(m.faceCount);
        if (!m.faceNormals) return fail(opened, "out of memory for %d face normals", m.faceCount);
    }
    return readBlock(kNormalsBlock, [&](int key, const char* line) {
        // Unlike the other lists, the index in the line chooses the slot, so a repeated index
        // overwrites and one out of range is ignored. With no faces the limit is 0, which keeps
        // every face normal line away from the null array.
        const int32_t limit = key == kFaceNormal ? m.faceCount : m.vertexCount;
        long index = -1;
        Vec3 n;
        Scan(line).integer(index).blank().real(n.x).blank().real(n.y).blank().real(n.z);
        if (index < 0 || index >= limit) return 1;
        // Stored as given, so a nan or inf would reach lighting unchanged.
        if (key == kVertexNormal && !finite(n)) return fail(lineNumber_, "vertex normal %ld is not finite", index);
        turn(object.rotation, n);
        // Normalized after the turn, so that any scale in the matrix drops out of the length.
        if (key == kFaceNormal) {
            normalize(n);
            m.faceNormals[index] = n;
        } else {
            m.vertexNormals[index] = n;
        }
        return 1;
    });
}

}  // namespace ase
