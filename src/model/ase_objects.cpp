// Geometry objects: groups, objects, their node transform, their mesh with
// its texture channels, and the checks an object must pass to be kept.
#include <climits>
#include <cmath>

#include "model/ase_reader.h"
#include "math/vector.h"

namespace ase {

namespace {

// Shortest lines that can carry one item of a list: the item's keyword. A
// count of items that the rest of the file cannot hold is refused before
// allocating.
constexpr long kMinVertexLine = sizeof("*MESH_VERTEX ") - 1;
// sizeof counts the terminating NUL, hence the minus one. This gives 11 bytes a face, so a count
// of 1000 faces is refused when fewer than 11000 bytes of the file remain.
constexpr long kMinFaceLine = sizeof("*MESH_FACE ") - 1;
constexpr long kMinTVertLine = sizeof("*MESH_TVERT ") - 1;

const Key kGroupKeys[] = {key("*GEOMOBJECT ")};
const Block kGroup = {"*GROUP", kGroupKeys, countOf(kGroupKeys), true, true};

// match() returns a keyword's position in its table, so these values must stay in the order of
// kObjectKeys.
enum ObjectKey { kNodeName, kNodeTm, kMesh, kMaterialRef };
const Key kObjectKeys[] = {key("*NODE_NAME "), key("*NODE_TM "), key("*MESH "), key("*MATERIAL_REF ")};
const Block kObject = {"*GEOMOBJECT", kObjectKeys, countOf(kObjectKeys), true, true};

const Key kNodeTmKeys[] = {key("*TM_ROW0 "), key("*TM_ROW1 "), key("*TM_ROW2 ")};
const Block kNodeTmBlock = {"*NODE_TM", kNodeTmKeys, countOf(kNodeTmKeys), true, false};

// The channel keywords come in the same order in both blocks that hold them.
enum ChannelKey { kNumTVertex, kTVertList, kTFaceList };
// Positions in kMeshKeys. The three channel keywords take 4 to 6, which puts kNormals at 7 and
// kMappingChannel at 8; a keyword added to the table must shift these too.
enum MeshKey { kNumVertex, kNumFaces, kVertexList, kFaceList, kChannel0, kNormals = kChannel0 + 3, kMappingChannel };
const Key kMeshKeys[] = {key("*MESH_NUMVERTEX "), key("*MESH_NUMFACES "),   key("*MESH_VERTEX_LIST "),
                         key("*MESH_FACE_LIST "), key("*MESH_NUMTVERTEX "), key("*MESH_TVERTLIST "),
                         key("*MESH_TFACELIST "), key("*MESH_NORMALS "),    key("*MESH_MAPPINGCHANNEL 3 ")};
const Block kMeshBlock = {"*MESH", kMeshKeys, countOf(kMeshKeys), true, false};
// Borrows entries 4 to 6 of kMeshKeys, so the positions found here are 0 to 2 and serve as
// ChannelKey values without conversion.
const Block kMappingChannelBlock = {"*MESH_MAPPINGCHANNEL 3", kMeshKeys + kChannel0, 3, true, false};

bool finite3(const float r[3]) { return std::isfinite(r[0]) && std::isfinite(r[1]) && std::isfinite(r[2]); }

}  // namespace

// Objects inside a group land in the same model_.objects list as top-level ones; the grouping
// itself is not recorded.
int Reader::readGroup() {
    return readBlock(kGroup, [&](int, const char*) { return readGeomObject(); });
}

// Builds the object in a local and adds it to the model only after its whole block has been read
// and checkObject has passed it, so a refused object never shows up in model_.objects.
int Reader::readGeomObject() {
    ObjectLines lines;
    lines.object = lineNumber_;
    GeomObject object;
    int ok = readBlock(kObject, [&](int key, const char* line) {
        switch (key) {
            case kNodeName: readQuoted(line, object.name, kNameCapacity); return 1;
            case kNodeTm: return readNodeTm(object);
            case kMesh: return readMesh(object, lines);
            default: {
                // An index that does not fit is no index at all: no material.
                int32_t ref = -1;
                object.materialRef = readInt(line, ref) ? ref : -1;
                return 1;
            }
        }
    });
    if (ok) ok = checkObject(object, lines);
    if (!ok) {
        // The mesh arrays are released by hand on each failing path, including a mesh of which
        // just some lists were read.
        releaseMesh(object.mesh);
        return 0;
    }
    // Once push_back succeeds, the copy in model_ owns the mesh arrays and the local must not
    // release them. If it throws, they still belong here.
    try {
        model_.objects.push_back(object);
    } catch (...) {
        releaseMesh(object.mesh);
        throw;
    }
    return 1;
}

// Runs after the block is complete because it compares lists with counts that arrive on separate
// lines.
int Reader::checkObject(const GeomObject& object, const ObjectLines& lines) {
    const Mesh& m = object.mesh;
    // With no faces there are no indices to check, so such an object is kept even without
    // vertices.
    if (m.faceCount == 0) return 1;
    if (!m.faces)
        return fail(lines.object, "object \"%s\" counts %d faces but has no *MESH_FACE_LIST", object.name, m.faceCount);
    if (!m.vertices || m.vertexCount == 0)
        return fail(lines.object, "object \"%s\" has faces but no vertices", object.name);
    for (int32_t f = 0; f < m.faceCount; ++f) {
        for (uint16_t corner : {m.faces[f].a, m.faces[f].b, m.faces[f].c}) {
            // With 8 vertices, index 7 passes and 8 is refused as outside 0..7.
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
    // Each channel is checked against its own vertex count, but both have one texture face per
    // mesh face, so faceCount bounds the loop for both.
    const Channel channels[] = {
        {m.tverts0, m.tvertCount0, m.tfaces0, lines.tfaceList0, "texture face"},
        {m.tverts1, m.tvertCount1, m.tfaces1, lines.tfaceList1, "mapping channel 3 texture face"}};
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

int Reader::readNodeTm(GeomObject& object) {
    // Starts as the identity, so a row that the block does not give keeps its identity values.
    float rows[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const int ok = readBlock(kNodeTmBlock, [&](int row, const char* line) {
        float* r = rows[row];
        Scan(line).real(r[0]).blank().real(r[1]).blank().real(r[2]);
        if (!finite3(r)) return fail(lineNumber_, "*TM_ROW%d is not finite", row);
        return 1;
    });
    if (!ok) return 0;
    // Stored by columns, each column scaled to unit length.
    float* m = object.rotation;
    for (int column = 0; column < 3; ++column) {
        // Rows 0 2 0, -2 0 0 and 0 0 2 give column 0 as (0, -2, 0), stored as 0 -1 0 in m[0..2];
        // the scale of 2 is lost.
        Vec3 axis(rows[0][column], rows[1][column], rows[2][column]);
        normalize(axis);
        m[3 * column + 0] = axis.x;
        m[3 * column + 1] = axis.y;
        m[3 * column + 2] = axis.z;
    }
    return 1;
}

int Reader::readMesh(GeomObject& object, ObjectLines& lines) {
    Mesh& m = object.mesh;
    return readBlock(kMeshBlock, [&](int key, const char* line) {
        int32_t n = 0;
        switch (key) {
            case kNumVertex:
                if (!readCount(line, kMinVertexLine, kMaxObjectVertices, "*MESH_NUMVERTEX", n)) return 0;
                // Repeating the same count is harmless. A different one would leave vertexCount
                // out of step with the arrays: after reading 8 vertices, a new count of 12 would
                // let checkObject accept index 10.
                if ((m.vertices || m.vertexNormals) && n != m.vertexCount)
                    return fail(lineNumber_, "*MESH_NUMVERTEX changes the count after the vertices were read");
                m.vertexCount = n;
                return 1;
            case kNumFaces:
                if (!readCount(line, kMinFaceLine, INT32_MAX, "*MESH_NUMFACES", n)) return 0;
                // All four arrays are tied to faceCount, so any one of them already read fixes it.
                if ((m.faces || m.tfaces0 || m.tfaces1 || m.faceNormals) && n != m.faceCount)
                    return fail(lineNumber_, "*MESH_NUMFACES changes the count after the faces were read");
                m.faceCount = n;
                return 1;
            case kVertexList: return readVertexList(m);
            // The line is noted before the list is read, since reading moves lineNumber_ on;
            // checkObject uses it to report a bad index.
            case kFaceList: lines.faceList = lineNumber_; return readFaceList(m.faceCount, m.faces, true);
            case kNormals: return readNormals(object);
            case kMappingChannel: return readMappingChannel(m, lines);
            default:
                // Turns positions 4 to 6 into ChannelKey values 0 to 2.
                return readChannelField(key - kChannel0, line, m,
                                        {m.tverts0, m.tvertCount0, m.tfaces0, lines.tfaceList0});
        }
    });
}

int Reader::readMappingChannel(Mesh& m, ObjectLines& lines) {
    return readBlock(kMappingChannelBlock, [&](int key, const char* line) {
        return readChannelField(key, line, m, {m.tverts1, m.tvertCount1, m.tfaces1, lines.tfaceList1});
    });
}

// Shared by both texture channels. What is stored through c reaches the mesh and line fields the
// caller listed, so the count set by one call is there for the list read by a later one.
int Reader::readChannelField(int key, const char* line, Mesh& m, TexChannel c) {
    switch (key) {
        case kNumTVertex: {
            int32_t n = 0;
            if (!readCount(line, kMinTVertLine, INT32_MAX, "*MESH_NUMTVERTEX", n)) return 0;
            if (c.tverts && n != c.count)
                return fail(lineNumber_, "*MESH_NUMTVERTEX changes the count after the texture vertices were read");
            c.count = n;
            return 1;
        }
        case kTVertList: return readTVertList(c.count, c.tverts);
        // Sized by the mesh's face count, as a channel has no face count of its own;
        // *MESH_NUMFACES therefore has to come before this list.
        default: c.tfaceLine = lineNumber_; return readFaceList(m.faceCount, c.tfaces, false);
    }
}

}  // namespace ase
