// The room generator's stages: its image writers read back by the
// program's readers, chart packing, dilation, and a small bake that must
// not depend on the number of threads.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "room_export.h"
#include "baker.h"
#include "builder.h"
#include "charts.h"
#include "image/image.h"
#include "image_writers.h"
#include "noise.h"
#include "room.h"
#include "scene_triangles.h"
#include "textures.h"

namespace roomgen {
namespace {

using namespace lightbake;

std::string tempPath(const std::string& name) {
    return (std::filesystem::temp_directory_path() / ("lumivar_roomgen_" + std::to_string(::getpid()) + "_" + name))
        .string();
}

// Sharp steps for the lossless forms; smooth ramps for JPEG, which blurs
// steps but must keep the rows in order (green rises towards the top).
Picture pattern(int w, int h, bool smooth) {
    Picture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* c = p.at(x, y);
            if (smooth) {
                c[0] = static_cast<uint8_t>(x * 6);
                c[1] = static_cast<uint8_t>(y * 14);
                c[2] = 128;
                continue;
            }
            // Runs along the row (for run-length packets) broken by a step.
            c[0] = static_cast<uint8_t>(x < w / 2 ? 200 : 20 + x);
            c[1] = static_cast<uint8_t>(y * 40);
            c[2] = static_cast<uint8_t>(100 + (x + y) % 3);
        }
    return p;
}

// Pixel (x, y) of a read image as red, green, blue.
void readPixel(const Image& img, int x, int y, int rgb[3]) {
    const unsigned char* c = img.pixels + (static_cast<size_t>(y) * img.width + x) * img.bytesPerPixel;
    for (int k = 0; k < 3; ++k) rgb[k] = c[img.bgrOrder ? 2 - k : k];
}

TEST(RoomgenImages, WritersRoundTripThroughTheReaders) {
    struct Case {
        const char* name;
        int w, h;
        int tolerance;  // JPEG is lossy
    };
    const Case cases[] = {
        {"padded.bmp", 3, 2, 0},                                                   // rows of 9 bytes padded to 12
        {"even.bmp", 4, 3, 0},     {"raw.tga", 5, 3, 0}, {"runs.tga", 300, 4, 0},  // runs longer than one packet
        {"photo.jpg", 32, 16, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = tempPath(c.name);
        const Picture p = pattern(c.w, c.h, c.tolerance > 0);
        const std::string n = c.name;
        bool ok = false;
        if (n.find(".bmp") != std::string::npos)
            ok = writeBmp24(path, p);
        else if (n == "raw.tga")
            ok = writeTga(path, p, false);
        else if (n == "runs.tga")
            ok = writeTga(path, p, true);
        else
            ok = writeJpeg(path, p, 95);
        ASSERT_TRUE(ok);
        Image img = readImage(path.c_str());
        ASSERT_NE(img.pixels, nullptr);
        EXPECT_EQ(img.width, c.w);
        EXPECT_EQ(img.height, c.h);
        EXPECT_EQ(img.bytesPerPixel, 3);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                int got[3];
                readPixel(img, x, y, got);
                for (int k = 0; k < 3; ++k) ASSERT_NEAR(got[k], p.at(x, y)[k], c.tolerance) << "at " << x << "," << y;
            }
        std::free(img.pixels);
        std::remove(path.c_str());
    }
}

TEST(RoomgenImages, PaletteBitmapKeepsIndicesAndRowOrder) {
    const int w = 5, h = 3;
    std::vector<uint8_t> palette(256 * 3), indices(static_cast<size_t>(w) * h);
    for (int i = 0; i < 256; ++i) {
        palette[i * 3] = static_cast<uint8_t>(i);
        palette[i * 3 + 1] = static_cast<uint8_t>(255 - i);
        palette[i * 3 + 2] = static_cast<uint8_t>(i / 2);
    }
    for (size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<uint8_t>(i * 17);
    const std::string path = tempPath("palette.bmp");
    ASSERT_TRUE(writeBmp8(path, w, h, indices, palette));
    Image img = readImage(path.c_str());
    ASSERT_NE(img.pixels, nullptr);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int got[3];
            readPixel(img, x, y, got);
            const int idx = indices[static_cast<size_t>(y) * w + x];
            EXPECT_EQ(got[0], palette[idx * 3]);
            EXPECT_EQ(got[1], palette[idx * 3 + 1]);
            EXPECT_EQ(got[2], palette[idx * 3 + 2]);
        }
    std::free(img.pixels);
    std::remove(path.c_str());
}

// Oak's grain runs along its texture's u: on every face of a wooden member
// (a leg, a long board, a sloping handrail) u runs along the face's longer
// side, and the picture is not mirrored. Plaster keeps its upright tiling.
TEST(RoomgenBuilder, WoodGrainRunsAlongEachMember) {
    Room room;
    Builder b(room);
    const int wood = b.object({"oak", Tex::Wood, 16, false, true, 1.0f});
    const int plaster = b.object({"plaster", Tex::Plaster, 16, false, true, 1.0f});
    b.box(wood, {0, 0, 0}, {0.05f, 0.8f, 0.05f});                 // an upright leg
    b.box(wood, {1, 0, 0}, {3, 0.1f, 0.04f});                     // a board along x
    b.box(wood, {4, 0, 0}, {4.04f, 0.1f, 2});                     // a board along z
    b.beam(wood, {6, 0.2f, 0}, {6, 1.4f, -2.1f}, 0.06f, 0.035f);  // a handrail up a stair
    b.box(plaster, {8, 0, 0}, {8.05f, 2, 0.05f});
    for (const Patch& p : room.patches) {
        float u0 = 1e30f, u1 = -1e30f, v0 = 1e30f, v1 = -1e30f;
        for (const Vertex& v : p.verts) {
            u0 = std::min(u0, v.uv.x);
            u1 = std::max(u1, v.uv.x);
            v0 = std::min(v0, v.uv.y);
            v1 = std::max(v1, v.uv.y);
        }
        // Texture space keeps the face's handedness: (du x dv) along its normal.
        const Vertex &a = p.verts[p.tris[0][0]], &c = p.verts[p.tris[0][1]], &d = p.verts[p.tris[0][2]];
        const float areaUv = (c.uv.x - a.uv.x) * (d.uv.y - a.uv.y) - (c.uv.y - a.uv.y) * (d.uv.x - a.uv.x);
        EXPECT_GT(areaUv, 0.0f) << "mirrored";
        if (p.object == wood) {
            EXPECT_GE(u1 - u0 + 1e-4f, v1 - v0) << "grain across a wooden face";
        } else {
            const Vec3 n = a.normal;
            if (std::fabs(n.y) < 0.5f) {
                EXPECT_GT(v1 - v0, u1 - u0) << "plaster's v stays upright";
            }
        }
    }
}

TEST(RoomgenCharts, ChartsAndGuttersDoNotOverlapAndStayInTheAtlas) {
    Room room;
    Builder b(room);
    const int obj = b.object({"test", Tex::Plaster, 16, false, true, 1.0f});
    const Vec3 X{1, 0, 0}, Y{0, 1, 0};
    for (int i = 0; i < 12; ++i) b.rect(obj, {0, 0, static_cast<float>(i)}, X, Y, 0.3f + 0.4f * i, 1.0f + 0.1f * i);
    b.lathe(obj, {0, 0, 0}, {{0.3f, 0}, {0.3f, 2}}, 12);
    const std::vector<Atlas> atlases = packCharts(room).atlases;
    const Atlas& a = atlases[obj];
    EXPECT_EQ(a.width & (a.width - 1), 0);
    EXPECT_EQ(a.height & (a.height - 1), 0);
    for (size_t i = 0; i < room.patches.size(); ++i) {
        const Patch& p = room.patches[i];
        EXPECT_GE(p.atlasX - kGutter, 0);
        EXPECT_GE(p.atlasY - kGutter, 0);
        EXPECT_LE(p.atlasX + p.texW + kGutter, a.width);
        EXPECT_LE(p.atlasY + p.texH + kGutter, a.height);
        for (const Vertex& v : p.verts) {
            EXPECT_GE(v.lm.x, p.atlasX - 1e-3f);
            EXPECT_LE(v.lm.x, p.atlasX + p.texW + 1e-3f);
            EXPECT_GE(v.lm.y, p.atlasY - 1e-3f);
            EXPECT_LE(v.lm.y, p.atlasY + p.texH + 1e-3f);
        }
        for (size_t j = i + 1; j < room.patches.size(); ++j) {
            const Patch& q = room.patches[j];
            const bool apart = p.atlasX + p.texW + kGutter <= q.atlasX - kGutter ||
                               q.atlasX + q.texW + kGutter <= p.atlasX - kGutter ||
                               p.atlasY + p.texH + kGutter <= q.atlasY - kGutter ||
                               q.atlasY + q.texH + kGutter <= p.atlasY - kGutter;
            EXPECT_TRUE(apart) << "charts " << i << " and " << j;
        }
    }
}

TEST(RoomgenDilation, EveryTexelTakesTheNearestWrittenColour) {
    const int w = 9, h = 4;
    LightMap map(static_cast<size_t>(w) * h, Vec3{0, 0, 0});
    std::vector<uint8_t> written(map.size(), 0);
    map[1 * w + 0] = {1, 0, 0};  // left
    written[1 * w + 0] = 1;
    map[2 * w + 8] = {0, 0, 1};  // right
    written[2 * w + 8] = 1;
    dilate(map, written, w, h);
    for (int y = 0; y < h; ++y) {
        EXPECT_EQ(map[y * w + 1].x, 1.0f) << "near the left texel";
        EXPECT_EQ(map[y * w + 7].z, 1.0f) << "near the right texel";
        for (int x = 0; x < w; ++x) EXPECT_NEAR(map[y * w + x].x + map[y * w + x].z, 1.0f, 1e-6f);
    }
}

// A closed box with a lamp and a block on its floor.
Room smallRoom() {
    Room room;
    Builder b(room);
    const int walls = b.object({"walls", Tex::Plaster, 6, false, true, 1.0f});
    const int block = b.object({"block", Tex::Stone, 6, false, true, 1.0f});
    const Vec3 X{1, 0, 0}, Y{0, 1, 0}, Z{0, 0, 1};
    b.rect(walls, {0, 0, 4}, X, -Z, 4, 4);  // floor
    b.rect(walls, {0, 3, 0}, X, Z, 4, 4);   // ceiling
    b.rect(walls, {0, 0, 4}, -Z, Y, 4, 3);  // x = 0, faces +x
    b.rect(walls, {4, 0, 0}, Z, Y, 4, 3);   // x = 4, faces -x
    b.rect(walls, {0, 0, 0}, X, Y, 4, 3);   // z = 0, faces +z
    b.rect(walls, {4, 0, 4}, -X, Y, 4, 3);  // z = 4, faces -z
    b.box(block, {1.5f, 0, 1.5f}, {2.5f, 1, 2.5f}, kAllFaces & ~kNegY);
    SphereLight lamp;
    lamp.centre = {2, 1.6f, 2};
    lamp.intensity = {3, 3, 3};
    room.lamps.push_back(lamp);
    return room;
}

TEST(RoomgenBake, SameBytesWithAnyNumberOfThreadsAndShadowsWhereExpected) {
    Room room = smallRoom();
    const std::vector<Atlas> atlases = packCharts(room).atlases;
    const SceneTriangles scene = flattenScene(room);
    const std::vector<Vec3> albedo(room.objects.size(), Vec3{0.6f, 0.6f, 0.6f});
    BakeSettings settings;
    settings.lampSamples = 4;
    settings.gatherFirst = 9;
    settings.gatherSecond = 16;
    settings.threads = 1;
    const auto one = bakeLightmaps(room, scene, atlases, albedo, settings);
    settings.threads = 3;
    const auto three = bakeLightmaps(room, scene, atlases, albedo, settings);
    ASSERT_EQ(one.size(), three.size());
    for (size_t i = 0; i < one.size(); ++i) EXPECT_EQ(one[i].rgb, three[i].rgb) << "object " << i;

    // On the floor (patch 0): a texel just beside the block, under the lamp
    // above its middle, is in the block's shadow (which reaches 0.83 m out
    // from its side), a texel near a corner is lit, and no texel of the open
    // floor is black, thanks to the bounce.
    const Patch& floor = room.patches[0];
    auto floorTexel = [&](float x, float z) {
        const float u = x / 4.0f, v = (4.0f - z) / 4.0f;
        const int tx = floor.atlasX + static_cast<int>(u * floor.texW);
        const int ty = floor.atlasY + static_cast<int>(v * floor.texH);
        return static_cast<int>(one[0].at(tx, ty)[0]);
    };
    // (The closed box's bounce light fills the shadow to within about 40
    // levels of the open floor; under the block nothing is seen, and its
    // texels carry the light beside it.)
    const int corner = floorTexel(0.5f, 0.5f), shadowEdge = floorTexel(2.0f, 2.7f);
    EXPECT_GT(corner, shadowEdge + 20);
    EXPECT_GT(floorTexel(2.0f, 3.5f), shadowEdge + 20);
    EXPECT_GT(floorTexel(3.5f, 3.5f), 20);
}

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The generator as it stands writes the scene file that is shipped: a change
// to the room's geometry, charts or materials needs `make room` and a commit
// of the new data.
TEST(RoomgenOutput, SceneFileMatchesTheShippedRoom) {
    Room room = buildRoom();
    const std::vector<Atlas> atlases = packCharts(room).atlases;
    const std::string path = tempPath("room.ase");
    ASSERT_TRUE(writeAse(path, room, atlases, describeTextures(), lightmapFiles(room)));
    const std::string written = fileBytes(path), shipped = fileBytes("data/027model/room.ase");
    std::remove(path.c_str());
    ASSERT_FALSE(shipped.empty());
    EXPECT_TRUE(written == shipped) << "data/027model/room.ase is out of date: run make room";
}

// The noise behind the base textures repeats exactly once per unit of u and
// v, whatever the lattice's turn or cell count; otherwise a texture shows a
// seam at every repeat.
TEST(RoomgenNoise, PatternsRepeatEveryUnitInBothDirections) {
    const std::vector<std::pair<const char*, std::function<float(float, float)>>> patterns = {
        {"turnedNoise", [](float u, float v) { return turnedNoise(u, v, 5, 2, 1, 3); }},
        {"turnedNoise -", [](float u, float v) { return turnedNoise(u, v, 3, 1, -2, 4); }},
        {"turnedFbm", [](float u, float v) { return turnedFbm(u, v, 7.0f, 5, 5); }},
        {"cellular", [](float u, float v) { return cellular(u * 9, v * 9, 9, 9, 6).d1; }},
        {"cellular uneven", [](float u, float v) { return cellular(u * 4, v * 11, 4, 11, 7).d2; }},
        {"scatter", [](float u, float v) { return scatter(u, v, 13, 0.8f, 0.2f, 0.45f, 0.01f, 8); }},
    };
    for (const auto& [name, f] : patterns)
        for (float u = 0.013f; u < 1.0f; u += 0.097f)
            for (float v = 0.021f; v < 1.0f; v += 0.089f) {
                const float here = f(u, v);
                EXPECT_NEAR(here, f(u + 1.0f, v), 2e-3f) << name << " at " << u << ", " << v;
                EXPECT_NEAR(here, f(u, v + 1.0f), 2e-3f) << name << " at " << u << ", " << v;
                EXPECT_NEAR(here, f(u - 1.0f, v + 2.0f), 2e-3f) << name << " at " << u << ", " << v;
            }
}

// Lines, stripes and pits are box-filtered over a texel, so summed over
// the texels they cross they keep their true area wherever they fall, and
// one thinner than a texel fades instead of flickering to full strength.
TEST(RoomgenNoise, FilteredShapesKeepTheirAreaAtAnyWidthAndOffset) {
    for (float halfWidth : {0.05f, 0.3f, 1.0f, 2.7f})
        for (float offset : {0.0f, 0.25f, 0.5f, 0.8f}) {
            float sum = 0.0f, peak = 0.0f;
            for (int k = -10; k <= 10; ++k) {
                const float c = lineCover(static_cast<float>(k) + offset, halfWidth, 1.0f);
                sum += c;
                peak = std::max(peak, c);
            }
            EXPECT_NEAR(sum, 2.0f * halfWidth, 1e-4f) << halfWidth << " at " << offset;
            if (halfWidth < 0.5f) {
                EXPECT_LE(peak, 2.0f * halfWidth + 1e-4f);
            }
        }
    // A stripe wave filtered over whole periods is its duty everywhere; over
    // a sliver it is the wave itself.
    for (float duty : {0.1f, 0.32f, 0.7f})
        for (float x = 0.0f; x < 3.0f; x += 0.137f) {
            EXPECT_NEAR(stripeCover(x, 2.0f, duty), duty, 1e-4f);
            const float f = x - std::floor(x);
            if (std::fabs(f - duty) > 0.01f && f > 0.01f) {
                EXPECT_NEAR(stripeCover(x, 1e-3f, duty), f < duty ? 1.0f : 0.0f, 1e-3f) << x;
            }
        }
    // Pits of a third of a texel never cover a texel whole.
    float most = 0.0f;
    for (float u = 0.0f; u < 1.0f; u += 0.0007f)
        most = std::max(most, scatter(u, 0.37f, 64, 1.0f, 0.1f, 0.1f, 1.0f / 200.0f, 9));
    EXPECT_GT(most, 0.05f);
    EXPECT_LT(most, 0.6f);
}

double luminanceAt(const Picture& p, int x, int y) {
    const uint8_t* c = p.at(x, y);
    return 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2];
}

// The base textures: painted on several threads yet the same bytes every
// run, and the repeating ones continue across their edges as smoothly as
// they do a few texels in.
TEST(RoomgenTextures, SameBytesEveryRunAndNoSeamWhereTheyRepeat) {
    const std::vector<BaseTexture> a = makeTextures(), b = makeTextures();
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].pic.rgb, b[i].pic.rgb) << a[i].fileName;
        if (a[i].tex == Tex::Sky || a[i].tex == Tex::Glow) continue;
        const Picture& p = a[i].pic;
        // Mean step between columns x - 1 and x (wrapping), and rows.
        auto colStep = [&](int x) {
            double s = 0;
            for (int y = 0; y < p.height; ++y)
                s += std::fabs(luminanceAt(p, x, y) - luminanceAt(p, (x + p.width - 1) % p.width, y));
            return s / p.height;
        };
        auto rowStep = [&](int y) {
            double s = 0;
            for (int x = 0; x < p.width; ++x)
                s += std::fabs(luminanceAt(p, x, y) - luminanceAt(p, x, (y + p.height - 1) % p.height));
            return s / p.width;
        };
        double nearU = 0, nearV = 0;
        for (int k : {1, 2, 3}) {
            nearU += (colStep(k) + colStep(p.width - k)) / 6;
            nearV += (rowStep(k) + rowStep(p.height - k)) / 6;
        }
        EXPECT_LE(colStep(0), 2 * nearU + 1.0) << a[i].fileName << ": seam at u = 0";
        EXPECT_LE(rowStep(0), 2 * nearV + 1.0) << a[i].fileName << ": seam at v = 0";
    }
}

// Tiles carry their relief: the light comes from -u, so the bevel rising
// from the grout on a tile's -u side is lit brighter than the tile's face
// and the one on its +u side is not; the grout between is darker than both.
TEST(RoomgenTextures, FloorTilesShadeTheirBevelsFromOneSide) {
    const std::vector<BaseTexture> t = makeTextures();
    const Picture& p = t[static_cast<size_t>(Tex::Tiles)].pic;
    const int tile = p.width / 4, band = tile / 16;
    // Brightness against the tile's middle, averaged down the tiles, for the
    // columns just inside each tile's -u edge and just inside its +u edge.
    std::vector<double> minusSide(band, 0.0), plusSide(band, 0.0);
    double face = 0, grout = 0;
    int n = 0;
    for (int ty = 0; ty < 4; ++ty)
        for (int y = ty * tile + tile / 4; y < ty * tile + 3 * tile / 4; ++y)
            for (int tx = 0; tx < 4; ++tx) {
                const int x0 = tx * tile;
                const double mid = luminanceAt(p, x0 + tile / 2, y);
                for (int k = 0; k < band; ++k) {
                    minusSide[k] += luminanceAt(p, x0 + k, y) / mid;
                    plusSide[k] += luminanceAt(p, x0 + tile - 1 - k, y) / mid;
                }
                face += mid;
                grout += luminanceAt(p, x0, y);
                ++n;
            }
    const double lit = *std::max_element(minusSide.begin(), minusSide.end()) / n;
    const double shaded = *std::max_element(plusSide.begin(), plusSide.end()) / n;
    EXPECT_GT(lit, 1.05);
    EXPECT_LT(shaded, lit - 0.05);
    EXPECT_LT(grout, 0.8 * face);
}

}  // namespace
}  // namespace roomgen
