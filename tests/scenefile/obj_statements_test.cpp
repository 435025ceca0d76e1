// The OBJ statements, as small files written by hand in each test: a table
// of cases, each checked by its own expectation, plus the polygon cuts, the
// 65536-vertex split and the z-up option.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <sstream>

#include "obj_test_support.h"
#include "scenefile/obj_local.h"

namespace {

using objtest::Loaded;

// Loads small OBJ texts, many of them built on this unit square, and checks the Model that comes
// out. A table covers the single statements; further tests cut polygons, split runs that exceed
// the vertex limit and turn z-up scenes. The polygon test has its own area and inside
// computations, so it doesn't rest on the reader's geometry. The last test loads one big file with
// building in order and then threaded, and demands identical meshes.
const char kSquare[] = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n";

// One row of the table: a name for the failure trace, the whole OBJ text, and a check that runs
// only if the text loaded.
struct StatementCase {
    const char* name;
    std::string obj;
    std::function<void(const Loaded&)> check;
};

// x1 is where the second corner must lie. Three vertices are expected although the square defines
// four, so vertices that no face uses must not reach the mesh.
void oneTriangleAt(const Loaded& r, float x1) {
    ASSERT_EQ(r.model.objects.size(), 1u);
    const Mesh& m = r.model.objects[0].mesh;
    ASSERT_EQ(m.faceCount, 1);
    EXPECT_EQ(m.vertexCount, 3);
    EXPECT_FLOAT_EQ(m.vertices[m.faces[0].b].x, x1);
}

TEST(ObjStatements, Table) {
    const StatementCase cases[] = {
        {"positive indices, v only", std::string(kSquare) + "f 1 2 3\n",
         [](const Loaded& r) {
             oneTriangleAt(r, 1.0f);
             const Mesh& m = r.model.objects[0].mesh;
             EXPECT_EQ(m.tverts0, nullptr);
             ASSERT_NE(m.vertexNormals, nullptr);  // preparation computed them
             // Corners 1, 2, 3 turn counter-clockwise seen from +z, so the computed normal points
             // that way.
             EXPECT_FLOAT_EQ(m.vertexNormals[0].z, 1.0f);
         }},
        {"relative indices count back from the latest vertex",
         std::string(kSquare) + "f -4 -3 -2\nv 5 5 5\nf -5 -3 -2\n",
         [](const Loaded& r) {
             const Mesh& m = r.model.objects[0].mesh;
             ASSERT_EQ(m.faceCount, 2);
             // With four vertices so far, -4 -3 -2 means 1 2 3. The fifth vertex shifts the count,
             // and -5 -3 -2 in the second face means 1 3 4.
             EXPECT_FLOAT_EQ(m.vertices[m.faces[0].a].x, 0.0f);
             EXPECT_FLOAT_EQ(m.vertices[m.faces[0].c].y, 1.0f);
             EXPECT_FLOAT_EQ(m.vertices[m.faces[1].a].x, 0.0f);
             EXPECT_FLOAT_EQ(m.vertices[m.faces[1].b].y, 1.0f);
             EXPECT_FLOAT_EQ(m.vertices[m.faces[1].c].x, 0.0f);
         }},
        {"v/vt gives texture coordinates", std::string(kSquare) + "vt 0.25 0.5\nvt 1 0\nvt 1 1 0\nf 1/1 2/2 3/-1\n",
         [](const Loaded& r) {
             const Mesh& m = r.model.objects[0].mesh;
             ASSERT_NE(m.tverts0, nullptr);
             ASSERT_NE(m.tfaces0, nullptr);
             EXPECT_EQ(m.tvertCount0, 3);
             EXPECT_FLOAT_EQ(m.tverts0[m.tfaces0[0].a].u, 0.25f);
             EXPECT_FLOAT_EQ(m.tverts0[m.tfaces0[0].a].v, 0.5f);
             // The -1 picks the latest texture coordinate, (1, 1). Its third number is passed
             // over.
             EXPECT_FLOAT_EQ(m.tverts0[m.tfaces0[0].c].v, 1.0f);
         }},
        {"v//vn keeps the file's normals", std::string(kSquare) + "vn 0 0 -1\nf 1//1 2//1 3//1\n",
         [](const Loaded& r) {
             const Mesh& m = r.model.objects[0].mesh;
             ASSERT_NE(m.vertexNormals, nullptr);
             ASSERT_NE(m.faceNormals, nullptr);
             EXPECT_FLOAT_EQ(m.vertexNormals[0].z, -1.0f);  // not the computed +z
             EXPECT_FLOAT_EQ(m.faceNormals[0].z, 1.0f);     // from the winding
             EXPECT_EQ(m.tverts0, nullptr);
         }},
        {"v/vt/vn, and a vertex is a (position, normal) pair",
         std::string(kSquare) + "vt 0 0\nvn 0 0 1\nvn 1 0 0\nf 1/1/1 2/1/1 3/1/1\nf 1/1/2 3/1/1 4/1/1\n",
         [](const Loaded& r) {
             const Mesh& m = r.model.objects[0].mesh;
             // The pairs are (1,1), (2,1), (3,1), (1,2) and (4,1); position 3 with normal 1 occurs
             // in both faces and is shared.
             EXPECT_EQ(m.vertexCount, 5);  // position 1 twice, with two normals
             EXPECT_EQ(m.tvertCount0, 1);  // texture vertices apart from vertices
             EXPECT_EQ(m.faceCount, 2);
         }},
        {"a quad gives two triangles", std::string(kSquare) + "f 1 2 3 4\n",
         [](const Loaded& r) { EXPECT_EQ(r.model.objects[0].mesh.faceCount, 2); }},
        {"continuations, CRLF, leading blanks and tabs, comments",
         "# a comment\r\n  v 0 0 0\r\n\tv 1 \\\r\n 0 0\r\nv 0 1 0 # after\r\n\r\n f 1 2 \\\n 3\n",
         [](const Loaded& r) { oneTriangleAt(r, 1.0f); }},
        {"the last line needs no line break", std::string(kSquare) + "f 1 2 3",
         [](const Loaded& r) { oneTriangleAt(r, 1.0f); }},
        {"w and vertex colours are read and ignored", "v 0 0 0 1\nv 1 0 0 0.5 0.5 0.5\nv 0 1 0 1 0 0 1\nf 1 2 3\n",
         [](const Loaded& r) { oneTriangleAt(r, 1.0f); }},
        {"s, vp and unknown statements are passed over",
         std::string(kSquare) + "s 1\nvp 0.5\ncstype bezier\nfoo bar\ns off\nf 1 2 3\n",
         [](const Loaded& r) {
             oneTriangleAt(r, 1.0f);
             EXPECT_TRUE(r.info.warnings.empty());
         }},
        {"lines and points pass with one warning each kind", std::string(kSquare) + "l 1 2\nl 2 3\np 1\np 2\nf 1 2 3\n",
         [](const Loaded& r) {
             oneTriangleAt(r, 1.0f);
             ASSERT_EQ(r.info.warnings.size(), 2u);
             EXPECT_NE(r.info.warnings[0].find(", line 5: lines (l)"), std::string::npos) << r.info.warnings[0];
             EXPECT_NE(r.info.warnings[1].find(", line 7: points (p)"), std::string::npos) << r.info.warnings[1];
         }},
        {"groups and materials give one object per run",
         std::string(kSquare) +
             "o A\nusemtl red\nf 1 2 3\nf 1 3 4\nusemtl blue\nf 1 2 3\ng B\nf 1 2 4\nusemtl red\nf 2 3 4\n",
         [](const Loaded& r) {
             ASSERT_EQ(r.model.objects.size(), 4u);
             const char* names[] = {"A", "A", "B", "B"};
             // A new group or a new material starts a new object. The group B begins while blue is
             // still in force, so its first face stays blue until usemtl red.
             const int faces[] = {2, 1, 1, 1};
             for (size_t i = 0; i < 4; ++i) {
                 EXPECT_STREQ(r.model.objects[i].name, names[i]);
                 EXPECT_EQ(r.model.objects[i].mesh.faceCount, faces[i]);
             }
             ASSERT_EQ(r.model.materials.size(), 2u);  // red and blue, no default needed
             EXPECT_STREQ(r.model.materials[0].name, "red");
             EXPECT_EQ(r.model.objects[0].materialRef, 0);
             EXPECT_EQ(r.model.objects[1].materialRef, 1);
             EXPECT_EQ(r.model.objects[2].materialRef, 1);
             EXPECT_EQ(r.model.objects[3].materialRef, 0);
         }},
        {"faces before any material take the default", std::string(kSquare) + "f 1 2 3\nusemtl red\nf 1 3 4\n",
         [](const Loaded& r) {
             ASSERT_EQ(r.model.objects.size(), 2u);
             ASSERT_EQ(r.model.materials.size(), 2u);
             // The default goes after the named materials, even though the face that needs it
             // comes before usemtl red.
             EXPECT_STREQ(r.model.materials[1].name, "default");
             EXPECT_EQ(r.model.objects[0].materialRef, 1);
             const Material& d = r.model.materials[1];
             ASSERT_EQ(d.subMaterialCount, 2);
             EXPECT_EQ(d.subMaterials[1].textureIndex, -1);
             EXPECT_FLOAT_EQ(d.subMaterials[1].diffuse[0], 1.0f);
         }},
        {"an empty file is an empty scene", "", [](const Loaded& r) { EXPECT_TRUE(r.model.objects.empty()); }},
        {"metres and y up as written", "v 0 0 0\nv 2 0 0\nv 0 2 0\nf 1 2 3\n",
         [](const Loaded& r) {
             EXPECT_EQ(r.info.swapAxes, 0);
             EXPECT_EQ(r.info.scale, 1.0f);
             EXPECT_FLOAT_EQ(r.info.bounds.hi.y, 2.0f);
             EXPECT_EQ(r.info.format, scenefile::Format::Obj);
         }},
    };
    for (const StatementCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        Loaded r;
        objtest::load(dir.write("scene.obj", c.obj), r);
        ASSERT_EQ(r.ok, 1) << r.error();
        c.check(r);
    }
}

// Polygons are cut inside themselves: the triangles' areas add up to the
// polygon's, every one turns the polygon's way, and every centre lies inside.
struct Polygon {
    const char* name;
    std::vector<std::pair<double, double>> corners;  // counter-clockwise in a plane seen from above
};

// The signed area by the shoelace sum, positive for counter-clockwise corners. j starts at the
// last corner and then trails i by one, so the closing edge is included.
double shoelace(const std::vector<std::pair<double, double>>& poly) {
    double twice = 0;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
        twice += poly[j].first * poly[i].second - poly[i].first * poly[j].second;
    return twice / 2;
}

// Counts the edges crossed by a ray going from the point towards +x; an odd number means inside.
// In the L shape the point (0.5, 2) has one edge to its right, at x = 1, and is inside.
bool insidePolygon(const std::vector<std::pair<double, double>>& poly, double x, double y) {
    bool in = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const double xi = poly[i].first, yi = poly[i].second, xj = poly[j].first, yj = poly[j].second;
        // One end must lie above y and the other not. So a corner exactly at that height isn't
        // counted twice, and a level edge is skipped before the division by yj - yi could be by
        // zero.
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
    }
    return in;
}

TEST(ObjStatements, PolygonsAreCutInsideThemselves) {
    const Polygon polygons[] = {
        {"concave quad (a dart)", {{0, 0}, {2, 1}, {4, 0}, {2, 4}}},
        {"concave quad, reflex corner first", {{2, 1}, {4, 0}, {2, 4}, {0, 0}}},
        {"L shape", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}},
        {"comb", {{0, 0}, {5, 0}, {5, 3}, {4, 3}, {4, 1}, {3, 1}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}},
        {"square with collinear midpoints", {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}}},
        {"star", {{0, -3}, {1, -1}, {3, 0}, {1, 1}, {0, 3}, {-1, 1}, {-3, 0}, {-1, -1}}},
    };
    for (const Polygon& p : polygons) {
        SCOPED_TRACE(p.name);
        // OBJ's x-z plane seen from +y: counter-clockwise there is (x, -z).
        std::ostringstream obj;
        for (const auto& c : p.corners) obj << "v " << c.first << " 0 " << -c.second << "\n";
        obj << "f";
        // OBJ counts from 1, hence the loop up to and including the size.
        for (size_t i = 1; i <= p.corners.size(); ++i) obj << " " << i;
        obj << "\n";
        TempDir dir;
        Loaded r;
        objtest::load(dir.write("poly.obj", obj.str()), r);
        ASSERT_EQ(r.ok, 1) << r.error();
        const Mesh& m = r.model.objects[0].mesh;
        // A simple polygon of n corners is cut into n - 2 triangles: the L's six give four.
        ASSERT_EQ(m.faceCount, static_cast<int>(p.corners.size()) - 2);
        double total = 0;
        for (int f = 0; f < m.faceCount; ++f) {
            // The helper returns twice the area, as its name says, hence the half.
            const double a = objtest::signedArea2(m, m.faces[f], 1) / 2;  // +y: the polygon's side
            // Zero is allowed, since corners in a straight line, as in the square with midpoints,
            // can give a flat triangle.
            EXPECT_GE(a, 0.0) << "triangle " << f << " turns the wrong way";
            total += a;
            const Vec3& x = m.vertices[m.faces[f].a];
            const Vec3& y = m.vertices[m.faces[f].b];
            const Vec3& z = m.vertices[m.faces[f].c];
            // The centre of a flat triangle may lie right on the outline, where the inside test
            // can go either way.
            if (a > 1e-9) {
                // The z is negated again to get back to the plane in which the corners were given.
                EXPECT_TRUE(insidePolygon(p.corners, (x.x + y.x + z.x) / 3.0, -(x.z + y.z + z.z) / 3.0))
                    << "triangle " << f << " lies outside";
            }
        }
        // Together with the checks on direction and centre, a matching sum rules out gaps and
        // overlaps.
        EXPECT_NEAR(total, shoelace(p.corners), 1e-5);
    }
}

TEST(ObjStatements, DegeneratePolygonsEndWithoutAHang) {
    std::ostringstream obj;
    // All three points lie on one line, so no face made of them has an area. The first face
    // repeats a single vertex six times, and the second goes out along the line and back.
    obj << "v 0 0 0\nv 1 0 0\nv 2 0 0\nf 1 1 1 1 1 1\nf 1 2 3 2 1\nf";
    for (int i = 0; i < 3000; ++i) obj << " " << (i % 3 + 1);
    obj << "\n";
    // A circle of more corners than ear clipping takes.
    for (int i = 0; i < 3000; ++i) obj << "v " << std::cos(i * 0.00209) << " 0 " << -std::sin(i * 0.00209) << "\n";
    obj << "f";
    // Relative indices from -3000 to -1 walk the circle just written and leave out the three
    // vertices before it. Its last angle, 2999 * 0.00209 = 6.268, stays just short of a full turn,
    // so the outline doesn't overlap itself.
    for (int i = 0; i < 3000; ++i) obj << " " << -3000 + i;
    obj << "\n";
    TempDir dir;
    Loaded r;
    objtest::load(dir.write("flat.obj", obj.str()), r);
    ASSERT_EQ(r.ok, 1) << r.error();
    // Each face must still give its corners less two: 6, 5, 3000 and 3000 corners become 4, 3,
    // 2998 and 2998 triangles, flat or not.
    EXPECT_EQ(objtest::faceCount(r.model), 4 + 3 + 2998 + 2998);
    ASSERT_EQ(r.info.warnings.size(), 1u);
    EXPECT_NE(r.info.warnings[0].find("cut as fans"), std::string::npos);
}

TEST(ObjStatements, LargeRunsSplitAtTheVertexLimit) {
    // 90 000 triangles of their own corners, and texture coordinates of
    // their own too: 270 000 vertices in one run (and more than the reader's
    // lists keep in their first blocks).
    std::string obj;
    obj.reserve(8 << 20);
    const int triangles = 90000;
    char line[96];
    for (int i = 0; i < triangles; ++i) {
        for (int k = 0; k < 3; ++k) {
            // Corner k of triangle i is at (i, k, 0) with u = 3i + k. Position and texture
            // coordinate can thus be checked against each other later without knowing which piece
            // the triangle went to.
            std::snprintf(line, sizeof line, "v %d %d 0\nvt %d 0\n", i, k, i * 3 + k);
            obj += line;
        }
        // The relative indices name the three corners just written, so no two triangles share a
        // vertex.
        std::snprintf(line, sizeof line, "f -3/-3 -2/-2 -1/-1\n");
        obj += line;
    }
    TempDir dir;
    Loaded r;
    objtest::load(dir.write("big.obj", obj), r);
    ASSERT_EQ(r.ok, 1) << r.error();
    EXPECT_EQ(objtest::faceCount(r.model), triangles);
    // Four pieces hold at most 262 144 vertices, fewer than the 270 000 here, so a fifth is
    // needed.
    ASSERT_EQ(r.model.objects.size(), 5u);  // 270 000 / 65 536, rounded up
    long vertices = 0;
    for (const GeomObject& o : r.model.objects) {
        EXPECT_LE(o.mesh.vertexCount, kMaxObjectVertices);
        EXPECT_LE(o.mesh.tvertCount0, kMaxObjectVertices);
        vertices += o.mesh.vertexCount;
        // Each piece's faces still address their own corners.
        const Mesh& m = o.mesh;
        const Face& last = m.faces[m.faceCount - 1];
        // The last corner has k = 2, so u must be 3x + 2: triangle 10 has x = 10 and u = 32. A
        // piece whose texture faces weren't renumbered along with its vertices would break this.
        EXPECT_FLOAT_EQ(m.tverts0[m.tfaces0[m.faceCount - 1].c].u, m.vertices[last.c].x * 3 + 2);
    }
    // Splitting between whole triangles that share nothing neither repeats nor drops a vertex.
    EXPECT_EQ(vertices, 3L * triangles);
}

TEST(ObjStatements, UpZTurnsPositionsAndNormals) {
    // The third vertex (0, 3, 2) becomes (0, 2, -3) with z up, and the normal (0, -1, 0) becomes
    // (0, 0, 1). With y up both stay as written.
    const std::string obj = "v 0 0 0\nv 1 0 0\nv 0 3 2\nvn 0 -1 0\nf 1//1 2//1 3//1\n";
    for (const auto up : {scenefile::UpAxis::Y, scenefile::UpAxis::Z}) {
        TempDir dir;
        Loaded r;
        objtest::load(dir.write("z.obj", obj), r, up);
        ASSERT_EQ(r.ok, 1) << r.error();
        const Mesh& m = r.model.objects[0].mesh;
        const Vec3& top = m.vertices[m.faces[0].c];
        const Vec3& n = m.vertexNormals[0];
        if (up == scenefile::UpAxis::Z) {
            // (x, y, z) -> (x, z, -y)
            EXPECT_FLOAT_EQ(top.y, 2.0f);
            EXPECT_FLOAT_EQ(top.z, -3.0f);
            EXPECT_FLOAT_EQ(n.z, 1.0f);
        } else {
            EXPECT_FLOAT_EQ(top.y, 3.0f);
            EXPECT_FLOAT_EQ(n.y, -1.0f);
        }
        // The turn is already in the vertices, so swapAxes stays 0 for both settings.
        EXPECT_EQ(r.info.swapAxes, 0);
    }
}

}  // namespace

namespace {

// Large files are built on a second thread: the objects must be exactly
// those of building in order, runs, splits and polygons included.
TEST(ObjStatements, BuildingOnASecondThreadGivesTheSameObjects) {
    std::string obj;
    char line[128];
    for (int group = 0; group < 40; ++group) {
        // Three material names over forty groups, so materials come back again long after their
        // first use.
        std::snprintf(line, sizeof line, "o part%d\nusemtl m%d\n", group, group % 3);
        obj += line;
        for (int i = 0; i < 3000; ++i) {
            std::snprintf(line, sizeof line, "v %d %d %d\nvt %d 1\nvn 0 1 0\n", i, group, i % 7, i);
            obj += line;
        }
        // Each face form, relative indices, and a pentagon.
        for (int i = 0; i + 5 < 3000; i += 2) {
            // Positive indices count from the start of the file and address the first group, while
            // relative ones address the current group. For i = 0 the quad is 1/1/1 2/-2999 3//1
            // -2997/-1/-1, where -2997 is the group's fourth vertex. The quad and the pentagon add
            // five triangles per step.
            std::snprintf(line, sizeof line, "f %d/%d/1 %d/-%d %d//1 -%d/-1/-1\nf -1 -2 -3 -4 -5\n", i + 1, i + 1,
                          i + 2, 3000 - i - 1, i + 3, 3000 - i - 3);
            obj += line;
        }
    }
    // One run over every vertex: split into pieces.
    obj += "g all\nusemtl m0\n";
    // Forty groups of 3000 make 120 000 vertices. Neighbouring triangles share two of them, so a
    // split has to repeat the vertices at the cut, and both ways of building must do it alike.
    for (int i = 1; i + 2 <= 120000; i += 1) {
        std::snprintf(line, sizeof line, "f %d/%d %d/%d %d/%d\n", i, i, i + 1, i + 1, i + 2, i + 2);
        obj += line;
    }
    TempDir dir;
    const std::string path = dir.write("big.obj", obj);
    Loaded inOrder, threaded;
    // No file size reaches SIZE_MAX, so the first load builds in order; a threshold of 1 then puts
    // the same file on the threaded path.
    scenefile::obj::setThreadedFrom(SIZE_MAX);
    objtest::load(path, inOrder);
    scenefile::obj::setThreadedFrom(1);
    objtest::load(path, threaded);
    // The setting is shared beyond this test, so it is changed back before the first ASSERT, which
    // could otherwise return early and leave the threshold at 1 for later tests.
    scenefile::obj::setThreadedFrom(0);
    ASSERT_EQ(inOrder.ok, 1) << inOrder.error();
    ASSERT_EQ(threaded.ok, 1) << threaded.error();
    ASSERT_EQ(inOrder.model.objects.size(), threaded.model.objects.size());
    EXPECT_GT(inOrder.model.objects.size(), 40u);
    for (size_t i = 0; i < inOrder.model.objects.size(); ++i) {
        const Mesh& a = inOrder.model.objects[i].mesh;
        const Mesh& b = threaded.model.objects[i].mesh;
        // The counts give the byte lengths for memcmp below, so a difference has to end the test
        // here.
        ASSERT_EQ(a.vertexCount, b.vertexCount);
        ASSERT_EQ(a.faceCount, b.faceCount);
        ASSERT_EQ(a.tvertCount0, b.tvertCount0);
        // Comparing bytes demands the same order and numbering of vertices, not just the same
        // shape.
        EXPECT_EQ(std::memcmp(a.vertices, b.vertices, sizeof(Vec3) * size_t(a.vertexCount)), 0);
        EXPECT_EQ(std::memcmp(a.faces, b.faces, sizeof(Face) * size_t(a.faceCount)), 0);
        EXPECT_EQ(std::memcmp(a.tfaces0, b.tfaces0, sizeof(Face) * size_t(a.faceCount)), 0);
        EXPECT_EQ(inOrder.model.objects[i].materialRef, threaded.model.objects[i].materialRef);
    }
}

}  // namespace
