// The shipped room, read back with the program's own scene and image readers:
// everything it names loads, its materials pair a base texture with a
// lightmap, its objects fit 16-bit indices, the data stays small, the room is
// closed, and the features the physics tour walks over are where it expects.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "image/image.h"
#include "layout.h"
#include "model/model.h"

namespace {

using namespace roomgen::layout;

// Loads the shipped room once without its textures and lets the fixture's tests query that one
// shared model. Some tests walk its objects, materials and coordinates and read images from disk
// through the resolved texture names; others treat the model as bare triangles and probe it with
// rays. Two checks go to the disk instead, one to the scene's raw text and one to the file sizes.
// The paths are relative, so the tests must start in the directory that holds data.
const char* const kRoom = "data/027model/room.ase";
const char* const kRoomDir = "data/027model";
// Everything under data/027model together stays below this (bytes).
constexpr std::uintmax_t kDataLimit = 25u << 20;
// Faces address an object's vertices with 16 bits; the last index is kept free.
constexpr int kMaxVertices = 65535;

// The direction is not normalised by castRay, so a hit's t counts in lengths of d. The tests pass
// unit directions and can therefore read t as metres.
struct Ray {
    Vec3 o, d;
};

// The huge starting t lets the first accepted triangle win the comparison. Check found before
// using t or normal, since a miss leaves t at 1e30.
struct Hit {
    float t = 1e30f;
    Vec3 normal;
    bool found = false;
};

Vec3 sub(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 crossV(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float dotV(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Nearest triangle of the whole model along the ray, either side.
Hit castRay(const Model& m, const Ray& r) {
    // For each triangle the ray is solved for barycentric u and v and the distance t
    // (Möller-Trumbore). Every triangle is tested, with no acceleration structure, so the cost is
    // rays times faces.
    Hit best;
    for (const GeomObject& obj : m.objects) {
        const Mesh& mesh = obj.mesh;
        for (int f = 0; f < mesh.faceCount; ++f) {
            const Face& face = mesh.faces[f];
            const Vec3 a = mesh.vertices[face.a], b = mesh.vertices[face.b], c = mesh.vertices[face.c];
            const Vec3 e1 = sub(b, a), e2 = sub(c, a);
            const Vec3 p = crossV(r.d, e2);
            const float det = dotV(e1, p);
            // A determinant near zero means the ray runs parallel to the triangle or the triangle
            // has no area; dividing by it would give useless u, v and t. Its sign is not tested,
            // which is what makes both sides count.
            if (std::fabs(det) < 1e-12f) continue;
            const Vec3 s = sub(r.o, a);
            const float u = dotV(s, p) / det;
            if (u < 0 || u > 1) continue;
            const Vec3 q = crossV(s, e1);
            const float v = dotV(r.d, q) / det;
            if (v < 0 || u + v > 1) continue;
            const float t = dotV(e2, q) / det;
            // The small lower bound drops surfaces behind the origin and one the origin lies on.
            // With equal distances the triangle met first stays.
            if (t > 1e-4f && t < best.t) {
                best.t = t;
                // The stored normal is not turned towards the ray, so its sign tells which way the
                // face looks. A mesh without face normals yields a zero vector, which fails a
                // later test for an upward face.
                best.normal = mesh.faceNormals ? mesh.faceNormals[f] : Vec3{0, 0, 0};
                best.found = true;
            }
        }
    }
    return best;
}

// Clearing the lowest set bit leaves zero only for a power of two: 8 & 7 is 0, while 12 & 11 is 8.
// Zero would pass that test too, hence n > 0.
bool powerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

// The file form of an image, from its first bytes.
std::string fileForm(const std::string& path) {
    // The buffer starts zeroed, so a missing or very short file ends as "unknown" instead of
    // reading stray bytes.
    std::ifstream in(path, std::ios::binary);
    unsigned char h[30] = {};
    in.read(reinterpret_cast<char*>(h), sizeof h);
    // The signatures of BMP and JPEG must be tried before the TGA type byte. TGA has no leading
    // signature, and byte 2 of a BMP belongs to its file size, so it may well be 2 or 10. Byte 28
    // holds the bits per pixel, giving "bmp24" or "bmp8".
    if (h[0] == 'B' && h[1] == 'M') return "bmp" + std::to_string(h[28]);
    if (h[0] == 0xFF && h[1] == 0xD8) return "jpeg";
    if (h[2] == 2) return "tga-raw";
    if (h[2] == 10) return "tga-rle";
    return "unknown";
}

class RoomData : public ::testing::Test {
protected:
    // Runs once before the fixture's first test, so the scene is parsed a single time. The result
    // is only stored here and is judged in SetUp.
    static void SetUpTestSuite() {
        model_ = new Model;
        loaded_ = model_->loadWithoutTextures(kRoom, 1, 0.1f, 1);
    }
    static void TearDownTestSuite() {
        delete model_;
        model_ = nullptr;
    }
    const Model& model() const { return *model_; }
    // A fatal failure here makes GoogleTest skip the test body, so no test looks into a model that
    // did not load.
    void SetUp() override { ASSERT_EQ(loaded_, 1) << model_->lastError; }

    // The texture of one sub-material slot of an object's material.
    std::string slotTexture(const GeomObject& obj, int slot) const {
        // Nothing is range checked: the object needs a valid materialRef, the material must have
        // that slot, and the slot must have a texture. EveryObjectPairsABaseTextureWithALightmap
        // asserts these conditions.
        const Material& m = model().materials[obj.materialRef];
        return model().textureNames[m.subMaterials[slot].textureIndex];
    }

private:
    static Model* model_;
    static int loaded_;
};

Model* RoomData::model_ = nullptr;
int RoomData::loaded_ = 0;

TEST_F(RoomData, EveryTextureItNamesReads) {
    ASSERT_FALSE(model().textureNames.empty());
    for (const char* name : model().textureNames) {
        Image img = readImage(name);
        EXPECT_NE(img.pixels, nullptr) << name;
        // The caller owns the pixels and releases them with free, which also accepts the null of a
        // failed read.
        std::free(img.pixels);
    }
}

TEST_F(RoomData, EveryObjectPairsABaseTextureWithALightmap) {
    ASSERT_FALSE(model().objects.empty());
    for (const GeomObject& obj : model().objects) {
        SCOPED_TRACE(obj.name);
        const Mesh& mesh = obj.mesh;
        // These are ASSERTs because the lines below index with the values just checked; an EXPECT
        // would carry on and read out of bounds.
        ASSERT_GE(obj.materialRef, 0);
        ASSERT_LT(obj.materialRef, static_cast<int>(model().materials.size()));
        const Material& m = model().materials[obj.materialRef];
        ASSERT_EQ(m.subMaterialCount, 2);
        ASSERT_GE(m.subMaterials[0].textureIndex, 0);
        ASSERT_GE(m.subMaterials[1].textureIndex, 0);
        ASSERT_TRUE(mesh.tverts0 && mesh.tfaces0) << "base texture coordinates";
        ASSERT_TRUE(mesh.tverts1 && mesh.tfaces1) << "lightmap coordinates";
        // Only the lightmap coordinates are held to 0..1. The base set has no such limit, so a
        // base texture may repeat across a surface.
        for (int i = 0; i < mesh.tvertCount1; ++i) {
            EXPECT_GE(mesh.tverts1[i].u, 0.0f);
            EXPECT_LE(mesh.tverts1[i].u, 1.0f);
            EXPECT_GE(mesh.tverts1[i].v, 0.0f);
            EXPECT_LE(mesh.tverts1[i].v, 1.0f);
        }
        const std::string lightmap = slotTexture(obj, 1);
        Image img = readImage(lightmap.c_str());
        ASSERT_NE(img.pixels, nullptr) << lightmap;
        EXPECT_EQ(img.bytesPerPixel, 3) << lightmap;
        EXPECT_TRUE(powerOfTwo(img.width) && powerOfTwo(img.height)) << lightmap;
        std::free(img.pixels);
    }
}

TEST_F(RoomData, ObjectsFitSixteenBitIndices) {
    for (const GeomObject& obj : model().objects) {
        EXPECT_LE(obj.mesh.vertexCount, kMaxVertices) << obj.name;
        EXPECT_LE(obj.mesh.tvertCount0, kMaxVertices) << obj.name;
        EXPECT_LE(obj.mesh.tvertCount1, kMaxVertices) << obj.name;
    }
}

TEST_F(RoomData, BaseTexturesUseEveryFileFormTheReadersAccept) {
    std::set<std::string> forms;
    bool nonPowerOfTwo = false;
    for (const GeomObject& obj : model().objects) {
        const std::string base = slotTexture(obj, 0);
        forms.insert(fileForm(base));
        Image img = readImage(base.c_str());
        ASSERT_NE(img.pixels, nullptr) << base;
        // One odd size among all the base textures is enough, so the flag is only ever raised.
        nonPowerOfTwo = nonPowerOfTwo || !powerOfTwo(img.width) || !powerOfTwo(img.height);
        std::free(img.pixels);
    }
    // Each of the five forms must occur at least once; the set merges repeats, and further forms
    // do not fail the test.
    for (const char* form : {"bmp24", "bmp8", "tga-raw", "tga-rle", "jpeg"}) EXPECT_EQ(forms.count(form), 1u) << form;
    EXPECT_TRUE(nonPowerOfTwo) << "one base texture should need resampling";
}

TEST_F(RoomData, SomeBitmapsAreNamedByWindowsAbsolutePaths) {
    std::ifstream in(kRoom);
    std::string line;
    int absolute = 0;
    // The scene's text is read directly because the test is about names as written, not the
    // resolved ones in textureNames.
    while (std::getline(in, line)) {
        const size_t at = line.find("*BITMAP \"");
        if (at == std::string::npos) continue;
        // The 9 skips *BITMAP, the space and the opening quote. The rest of the line stays
        // attached, which is harmless as only the second and third characters are examined.
        const std::string name = line.substr(at + 9);
        if (name.size() > 3 && name[1] == ':' && name[2] == '\\') ++absolute;
    }
    EXPECT_GT(absolute, 0);
}

// A plain TEST, so it needs no loaded model and still runs when the scene cannot be read.
TEST(RoomFiles, StayUnderTheDataLimit) {
    std::uintmax_t total = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kRoomDir))
        if (entry.is_regular_file()) total += entry.file_size();
    EXPECT_LT(total, kDataLimit);
}

// From inside, every direction meets a surface: no hole lets the viewer out.
TEST_F(RoomData, RoomIsClosedAroundItsInterior) {
    const Vec3 inside[] = {{0, kEyeHeight, 0},                        // the start
                           {0, kGalleryHeight + kEyeHeight, -16.5f},  // on the gallery
                           {11, 1.0f, 2},                             // the side room
                           {4, 0.8f, -16.5f},                         // under the gallery
                           {0, kHallHeight - 0.3f, -10.5f}};          // under the skylight
    const int kAround = 24, kUpDown = 11;
    for (const Vec3& o : inside) {
        for (int i = 0; i < kAround; ++i) {
            for (int j = 0; j < kUpDown; ++j) {
                // Yaw advances in 15 degree steps from 5.55 degrees; the 0.37 keeps the rays off
                // the x and z axes. Pitch runs from about -82 to +82 degrees, with j = 5 level.
                // That makes 264 rays from each point.
                const float yaw = 2.0f * 3.14159265f * (i + 0.37f) / kAround;
                const float pitch = 3.14159265f * ((j + 0.5f) / kUpDown - 0.5f);
                const Ray r{o, {std::cos(pitch) * std::cos(yaw), std::sin(pitch), std::cos(pitch) * std::sin(yaw)}};
                const Hit h = castRay(model(), r);
                // The distance limit also catches a ray that slips through a gap and meets some
                // far surface.
                EXPECT_TRUE(h.found && h.t < 40.0f)
                    << "from (" << o.x << ", " << o.y << ", " << o.z << ") yaw " << yaw << " pitch " << pitch;
            }
        }
    }
}

// Looking straight down at a feature finds its surface at the expected
// height and slope (world metres, y up).
TEST_F(RoomData, FeaturesLieWhereTheTourExpectsThem) {
    struct Case {
        const char* name;
        float x, z, fromY, height, slopeDegrees;
    };
    const float stairX = 0.5f * (kStairX0 + kStairX1), rampX = 0.5f * (kPlatformX0 + kHallX1);
    // The half step back aims at the middle of a tread: i = 1 lies half a run behind the foot of
    // the stairs, i = 4 three and a half runs.
    auto step = [](int i) { return kStairFootZ - kStepRun * (static_cast<float>(i) - 0.5f); };  // 1st tread: i = 1
    // Rays start below the hall's ceiling, or they would hit it first. The doorway and the side
    // room have lower starts of their own for the same reason.
    const float from = kHallHeight - 0.5f;
    const Case cases[] = {
        {"floor at the start", 0.0f, 0.0f, from, 0.0f, 0.0f},
        {"first step", stairX, step(1), from, kStepRise, 0.0f},
        {"fourth step", stairX, step(4), from, 4 * kStepRise, 0.0f},
        {"top step", stairX, step(kStepCount), from, kGalleryHeight, 0.0f},
        {"gallery", 0.0f, -16.5f, from, kGalleryHeight, 0.0f},
        {"floor below the open gallery edge", 0.0f, kGalleryFront + 0.2f, from, 0.0f, 0.0f},
        {"30 degree ramp, halfway", rampX, 0.5f * (kRamp30FootZ + kPlatformZ1), from, 0.5f * kPlatformHeight, 30.0f},
        {"platform", rampX, 0.5f * (kPlatformZ0 + kPlatformZ1), from, kPlatformHeight, 0.0f},
        {"45 degree ramp, halfway", rampX, 0.5f * (kRamp45FootZ + kPlatformZ0), from, 0.5f * kPlatformHeight, 45.0f},
        {"70 degree slab, halfway", 0.5f * (kSlabFootX + kHallX1), 0.5f * (kSlabZ0 + kSlabZ1), from, 0.5f * kSlabTop,
         70.0f},
        {"block", 0.5f * (kBlockX0 + kBlockX1), 0.5f * (kBlockZ0 + kBlockZ1), from, kBlockHeight, 0.0f},
        {"doorway threshold", kHallX1 + 0.5f * kWallThickness, 0.5f * (kDoorZ0 + kDoorZ1), kDoorHeight - 0.2f, 0.0f,
         0.0f},
        {"side room floor", 11.0f, 2.0f, kSideHeight - 0.2f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Hit h = castRay(model(), {{c.x, c.fromY, c.z}, {0, -1, 0}});
        ASSERT_TRUE(h.found);
        // The ray points straight down with unit length, so the start height minus t is the height
        // of the surface.
        EXPECT_NEAR(c.fromY - h.t, c.height, 0.02f);
        ASSERT_GT(h.normal.y, 0.0f) << "the surface must face up";
        // For a unit normal, y is the cosine of the slope: 0.866 gives 30 degrees. The min keeps
        // rounding just above 1 from turning acos into NaN.
        EXPECT_NEAR(std::acos(std::min(1.0f, h.normal.y)) * 180.0f / 3.14159265f, c.slopeDegrees, 1.0f);
    }
}

// At the height of its handrail the gallery's railing stops a walk towards
// the hall, except across the open edge in the middle.
TEST_F(RoomData, GalleryRailingLeavesTheMiddleOpen) {
    // Two centimetres under the rail's top, so the ray meets the handrail instead of skimming over
    // it.
    const float y = kGalleryHeight + kRailHeight - 0.02f;
    const Hit railed = castRay(model(), {{-4.0f, y, -16.0f}, {0, 0, 1}});
    ASSERT_TRUE(railed.found);
    EXPECT_NEAR(-16.0f + railed.t, kGalleryFront - 0.05f, 0.05f);
    const Hit open = castRay(model(), {{0.0f, y, -16.0f}, {0, 0, 1}});
    ASSERT_TRUE(open.found);
    // Starting at z = -16, this ray must get past z = -11 before it meets anything.
    EXPECT_GT(open.t, 5.0f);
}

// Where the viewer's 1 m sphere must pass, the room leaves it a margin:
// through the doorway, under the gallery, on the gallery and on the stairs.
TEST_F(RoomData, LeavesTheSphereRoomToPass) {
    constexpr float kNeeded = 1.2f;  // the sphere's diameter and 10 cm either side
    const struct {
        const char* name;
        Vec3 at, dir;
    } gaps[] = {
        {"doorway, height", {kHallX1 + 0.1f, 0.01f, 0.5f * (kDoorZ0 + kDoorZ1)}, {0, 1, 0}},
        {"doorway, width", {kHallX1 + 0.1f, kEyeHeight, kDoorZ0 + 0.01f}, {0, 0, 1}},
        {"under the gallery", {2.0f, 0.01f, -16.5f}, {0, 1, 0}},
        {"on the gallery", {2.0f, kGalleryHeight + 0.01f, -16.5f}, {0, 1, 0}},
        {"over the top step", {0.5f * (kStairX0 + kStairX1), kGalleryHeight + 0.01f, kGalleryFront + 0.15f}, {0, 1, 0}},
    };
    for (const auto& g : gaps) {
        SCOPED_TRACE(g.name);
        const Hit h = castRay(model(), {g.at, g.dir});
        ASSERT_TRUE(h.found);
        // Each probe starts 1 cm off the surface it measures from, and that centimetre is added
        // back: a t of 1.19 makes a gap of 1.2.
        EXPECT_GE(h.t + 0.01f, kNeeded);
    }
}

}  // namespace
