// Bad OBJ and MTL input, as small malformed files written by hand here: each
// fails with one line naming the file, the line and the reason.
#include <string>

#include "obj_test_support.h"

namespace {

using objtest::Loaded;

// Feeds malformed OBJ and MTL texts to the loader and checks how it refuses them. Each row of the
// table holds the texts and the file, line and reason the message must give; the loop writes them
// into a fresh folder, loads the scene and compares the message. A second test goes the other way:
// megabytes of bytes that form no statement must load as an empty scene without an error.
struct BadCase {
    const char* name;
    std::string obj;
    std::string mtl;   // written as lib.mtl beside the scene when not empty
    const char* file;  // the file the message must name: "scene.obj" or "lib.mtl"
    int line;
    const char* reason;  // a part of the reason
};

const char kTriangle[] = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";

TEST(ObjErrors, Table) {
    const BadCase cases[] = {
        {"index past the vertices", std::string(kTriangle) + "f 1 2 4\n", "", "scene.obj", 4,
         "vertex index 4 is out of range: 3 so far"},
        {"index 0", std::string(kTriangle) + "f 0 1 2\n", "", "scene.obj", 4, "vertex index 0"},
        {"relative index before the first vertex", std::string(kTriangle) + "f -1 -2 -4\n", "", "scene.obj", 4,
         "vertex index -4 is out of range"},
        {"index to a vertex defined later", "v 0 0 0\nf 1 2 3\nv 1 0 0\nv 0 1 0\n", "", "scene.obj", 2,
         "vertex index 2 is out of range: 1 so far"},
        {"texture index out of range", std::string(kTriangle) + "vt 0 0\nf 1/1 2/2 3/1\n", "", "scene.obj", 5,
         "texture coordinate index 2 is out of range: 1 so far"},
        {"normal index out of range", std::string(kTriangle) + "f 1//1 2//1 3//1\n", "", "scene.obj", 4,
         "normal index 1 is out of range: 0 so far"},
        {"an index that overflows any count", std::string(kTriangle) + "f 1 2 99999999999999999999999999\n", "",
         "scene.obj", 4, "vertex index 99999999999999999999999999 is out of range"},
        {"a word for an index", std::string(kTriangle) + "f 1 2 x\n", "", "scene.obj", 4,
         "\"x\" is not a vertex index"},
        {"junk after a corner", std::string(kTriangle) + "f 1 2 3x\n", "", "scene.obj", 4,
         "is not part of a face corner"},
        {"a face of two corners", std::string(kTriangle) + "f 1 2\n", "", "scene.obj", 4,
         "a face needs at least three corners, found 2"},
        {"a face of none", std::string(kTriangle) + "\nf\n", "", "scene.obj", 5, "found 0"},
        {"a coordinate that is nan", "v 0 0 0\nv nan 0 0\n", "", "scene.obj", 2, "not a finite number"},
        {"a coordinate that is infinite", "v 0 0 0\nv 0 -inf 0\n", "", "scene.obj", 2, "not a finite number"},
        {"a coordinate beyond float", "v 0 0 1e39\n", "", "scene.obj", 1, "not a finite number"},
        {"a word for a coordinate", "v 0 zero 0\n", "", "scene.obj", 1, "\"zero\" is not a number"},
        {"a vertex of two coordinates", "v 0 0\n", "", "scene.obj", 1, "a vertex needs 3 numbers, found 2"},
        {"a normal of one", "vn 1\n", "", "scene.obj", 1, "a normal needs 3 numbers, found 1"},
        {"an empty texture coordinate", "vt\n", "", "scene.obj", 1, "a texture coordinate needs 1 numbers, found 0"},
        {"line numbers count continued lines", "v 0 \\\n0 0\n\nv 1 \\\n 0 \\\n x\n", "", "scene.obj", 4,
         "\"x\" is not a number"},
        {"a bad number in a library", "mtllib lib.mtl\n" + std::string(kTriangle), "newmtl a\nKd 1 1 1\nKd 1 nan 1\n",
         "lib.mtl", 3, "Kd with a value that is not a finite number"},
        {"a colour of two numbers", "mtllib lib.mtl\n", "# two\nnewmtl a\nKe 1 1\n", "lib.mtl", 3,
         "Ke needs 1 or 3 numbers, found 2"},
        {"a word for a number in a library", "mtllib lib.mtl\n", "newmtl a\nd half\n", "lib.mtl", 2,
         "\"half\" is not a number"},
        {"a map without a file", "mtllib lib.mtl\n", "newmtl a\nmap_Kd -s 2 2\n", "lib.mtl", 2,
         "map_Kd without a file name"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // The library must be on disk before the scene is loaded, since the load is what opens it.
        if (!c.mtl.empty()) dir.write("lib.mtl", c.mtl);
        const std::string path = dir.write("scene.obj", c.obj);
        Loaded r;
        objtest::load(path, r);
        EXPECT_EQ(r.ok, 0);
        const std::string expected = dir.file(c.file) + ", line " + std::to_string(c.line) + ": ";
        // Searching backwards from position 0 can match only at the very start, so this asks
        // whether the message begins with the expected text.
        EXPECT_EQ(r.error().rfind(expected, 0), 0u) << r.error();
        EXPECT_NE(r.error().find(c.reason), std::string::npos) << r.error();
        // Messages stay on one line, even where the offending statement was spread over several.
        EXPECT_EQ(r.error().find('\n'), std::string::npos);
    }
}

// Megabytes of bytes that are no OBJ at all, with no line break or with
// many: passed over or refused in linear time, never a crash.
TEST(ObjErrors, GarbageIsReadInLinearTime) {
    const size_t size = 8u << 20;
    // One line of 8 MiB. A reader that goes back over the line again and again would take far too
    // long on it.
    std::string noBreaks(size, 'x');
    std::string manyLines = "# garbage\n";
    manyLines.reserve(size);
    // A fixed seed gives the same bytes on each run. The unsigned product wraps at 32 bits, which
    // is well defined and part of the generator.
    uint32_t seed = 12345;
    while (manyLines.size() < size) {
        seed = seed * 1664525u + 1013904223u;
        // The top byte is taken because the low bits of such a generator repeat after short
        // periods. Line breaks turn up among the bytes by themselves, about one in 256.
        const char c = static_cast<char>(seed >> 24);
        manyLines += (c == 'f' || c == 'v') ? 'q' : c;  // no statement the reader takes
    }
    // Pointers, because a list of strings would copy both 8 MiB texts.
    for (const std::string* text : {&noBreaks, &manyLines}) {
        TempDir dir;
        Loaded r;
        objtest::load(dir.write("scene.obj", *text), r);
        EXPECT_EQ(r.ok, 1) << r.error();
        EXPECT_TRUE(r.model.objects.empty());
    }
}

}  // namespace
