/*
 * Builds the world a scene test runs in and drives it frame by frame. SetUp resets the program's
 * globals, installs the fake clock and desktop and opens a window with a context; then start
 * writes a room's files to a temporary directory, or startShippedRoom takes the default paths, and
 * both end in rebuild, which constructs the Scene. From there frame advances the clock, runs the
 * Scene and swaps. The Scene is reachable both through scene_, which owns it, and the global
 * scene, so the two are set and cleared together. TearDown undoes it all, Scene first.
 */
#include "scene_harness.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "base/globals.h"
#include "camera/camera.h"
#include "gl/extensions.h"
#include "platform/virtual_keys.h"
#include "platform/window.h"
#include "scene/screenshot_file.h"

namespace {

// World metres (y up) to the file's tenths of a metre (z up): the loader
// scales by 0.1 and turns (x, y, z) into (x, z, -y).
Vec3 toFile(const Vec3& w) { return Vec3(10.0f * w.x, -10.0f * w.z, 10.0f * w.y); }

// A one-colour 24-bit BMP of side n (rows bottom-up, blue-green-red).
std::vector<uint8_t> solidBmpPixels(int n, Rgb c) {
    // BMP rows are padded to a multiple of four bytes, so rows are addressed by the stride and not
    // by 3 * n; the padding stays zero.
    const int stride = screenshotStride(n);
    std::vector<uint8_t> pixels(static_cast<size_t>(stride) * n, 0);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            uint8_t* p = &pixels[y * stride + 3 * x];
            p[0] = static_cast<uint8_t>(c.b);
            p[1] = static_cast<uint8_t>(c.g);
            p[2] = static_cast<uint8_t>(c.r);
        }
    return pixels;
}

// Goes through the program's own screenshot writer, so the pixel layout above has to match what
// that writer takes.
void writeSolidBmp(const std::string& path, int n, Rgb c) {
    const std::vector<uint8_t> pixels = solidBmpPixels(n, c);
    writeScreenshotFile(path.c_str(), pixels.data(), n, n);
}

}  // namespace

// With x0 < x1 and z0 < z1 this corner order gives a normal along +y. Swapping one pair of bounds
// turns the floor to face down.
Quad floorQuad(float x0, float z0, float x1, float z1, float y) {
    return Quad{{Vec3(x0, y, z0), Vec3(x0, y, z1), Vec3(x1, y, z1), Vec3(x1, y, z0)}};
}

RoomSpec floorRoom() {
    RoomSpec room;
    room.quads.push_back(floorQuad(-20, -20, 20, 20, 0));
    return room;
}

// Needs x0 < x1 and y0 < y1 for the normal to point along +z; one swapped pair turns the wall
// round.
Quad wallFacingPlusZ(float x0, float x1, float y0, float y1, float z) {
    return Quad{{Vec3(x0, y0, z), Vec3(x1, y0, z), Vec3(x1, y1, z), Vec3(x0, y1, z)}};
}

// Quads share no vertices, even where they touch: each writes its own four, so vertex q * 4 + k is
// corner k of quad q and the same numbering serves the texture coordinates. An empty list gives a
// mesh with zero counts.
std::string aseText(const std::vector<Quad>& quads, const char* baseFile, const char* lightFile) {
    std::ostringstream s;
    s << "*3DSMAX_ASCIIEXPORT\t200\n*SCENE {\n\t*SCENE_FILENAME \"test.max\"\n}\n";
    s << "*MATERIAL_LIST {\n\t*MATERIAL_COUNT 1\n\t*MATERIAL 0 {\n\t\t*MATERIAL_NAME \"room\"\n"
         "\t\t*MATERIAL_AMBIENT 1.0 1.0 1.0\n\t\t*MATERIAL_DIFFUSE 1.0 1.0 1.0\n\t\t*MATERIAL_SPECULAR 0.0 0.0 0.0\n"
         "\t\t*NUMSUBMTLS 2\n";
    const char* files[2] = {baseFile, lightFile};
    for (int k = 0; k < 2; ++k) {
        s << "\t\t*SUBMATERIAL " << k << " {\n\t\t\t*MATERIAL_NAME \"sub" << k << "\"\n"
          << "\t\t\t*MATERIAL_DIFFUSE 1.0 1.0 1.0\n\t\t\t*MAP_DIFFUSE {\n\t\t\t\t*BITMAP \"" << files[k]
          << "\"\n\t\t\t}\n\t\t}\n";
    }
    s << "\t}\n}\n";

    const size_t nv = quads.size() * 4, nf = quads.size() * 2;
    s << "*GEOMOBJECT {\n\t*NODE_NAME \"room\"\n\t*MESH {\n\t\t*MESH_NUMVERTEX " << nv << "\n\t\t*MESH_NUMFACES " << nf
      << "\n\t\t*MESH_VERTEX_LIST {\n";
    for (size_t q = 0; q < quads.size(); ++q)
        for (int k = 0; k < 4; ++k) {
            const Vec3 f = toFile(quads[q].corners[k]);
            s << "\t\t\t*MESH_VERTEX " << q * 4 + k << "\t" << f.x << "\t" << f.y << "\t" << f.z << "\n";
        }
    s << "\t\t}\n\t\t*MESH_FACE_LIST {\n";
    for (size_t q = 0; q < quads.size(); ++q) {
        const size_t b = q * 4;
        // Each quad is cut along the diagonal from corner 0 to corner 2, keeping the winding in
        // both halves. Quad 1 becomes face 2 (4, 5, 6) and face 3 (4, 6, 7). The edge flag 0 marks
        // the shared diagonal: CA in the first face, AB in the second.
        s << "\t\t\t*MESH_FACE " << 2 * q << ":\tA:\t" << b << " B:\t" << b + 1 << " C:\t" << b + 2
          << " AB: 1 BC: 1 CA: 0\n";
        s << "\t\t\t*MESH_FACE " << 2 * q + 1 << ":\tA:\t" << b << " B:\t" << b + 2 << " C:\t" << b + 3
          << " AB: 0 BC: 1 CA: 1\n";
    }
    s << "\t\t}\n";
    // Both channels: the whole texture over each quad.
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Built once and written twice, as the mesh's own texture coordinates and again inside mapping
    // channel 3, so the two sets cannot differ.
    std::ostringstream channel;
    channel << "\t\t*MESH_NUMTVERTEX " << nv << "\n\t\t*MESH_TVERTLIST {\n";
    for (size_t q = 0; q < quads.size(); ++q)
        for (int k = 0; k < 4; ++k)
            channel << "\t\t\t*MESH_TVERT " << q * 4 + k << "\t" << uv[k][0] << "\t" << uv[k][1] << "\t0.0\n";
    channel << "\t\t}\n\t\t*MESH_NUMTVFACES " << nf << "\n\t\t*MESH_TFACELIST {\n";
    for (size_t q = 0; q < quads.size(); ++q) {
        const size_t b = q * 4;
        channel << "\t\t\t*MESH_TFACE " << 2 * q << "\t" << b << "\t" << b + 1 << "\t" << b + 2 << "\n";
        channel << "\t\t\t*MESH_TFACE " << 2 * q + 1 << "\t" << b << "\t" << b + 2 << "\t" << b + 3 << "\n";
    }
    channel << "\t\t}\n";
    s << channel.str() << "\t\t*MESH_MAPPINGCHANNEL 3 {\n" << channel.str() << "\t\t}\n";
    s << "\t}\n\t*MATERIAL_REF 0\n}\n";
    return s.str();
}

void SceneHarness::SetUp() {
    // The globals outlive a test, so whatever the previous one left in them is cleared before
    // anything is created.
    std::memset(keys, 0, sizeof keys);
    isEnglish = 1;
    fullscreen = 0;
    sceneFailed = 0;
    configWidth = 800;
    configHeight = 600;
    physicsState = PhysicsState{};
    desktop.clientWidth = windowWidth_();
    desktop.clientHeight = windowHeight_();
    desktop.window = {0, 0, windowWidth_(), windowHeight_()};
    // Installed before the window and the Scene exist, and removed after both are gone, so they
    // run on the fakes for their whole life.
    scopedClock_ = std::make_unique<ScopedClock>(&clock);
    scopedDesktop_ = std::make_unique<ScopedDesktop>(&desktop);

    // The program never falls back to a displayless driver by itself.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // When either creation fails the test is skipped, but GoogleTest still calls TearDown, which
    // is why the pointers are checked there.
    window = platform::createWindow("Lumivar", windowWidth_(), windowHeight_(), 24, false);
    if (window) context = platform::createContext(window);
    if (!context) GTEST_SKIP() << "no OpenGL context on the offscreen driver";
    mainWindow = window;
    mainRC = context;
}

void SceneHarness::TearDown() {
    // The Scene goes while the context still exists, since OpenGL objects can only be released in
    // a living context; the context then goes before its window.
    scene_.reset();
    scene = nullptr;
    if (context) platform::deleteContext(context);
    if (window) platform::destroyWindow(window);
    mainWindow = nullptr;
    mainRC = nullptr;
    scopedDesktop_.reset();
    scopedClock_.reset();
    std::memset(keys, 0, sizeof keys);
}

bool SceneHarness::start(const RoomSpec& room) {
    dir.makeDirectory("data");
    dir.makeDirectory("data/room");
    dir.makeDirectory("shots");
    // The paths are kept in members so that a test can point paths at another file and put the
    // original back before the next rebuild.
    fontPath = dir.path() + "/data/font.bmp";
    modelPath = dir.path() + "/data/room/room.ase";
    screenshotPrefix = dir.path() + "/shots/";
    writeSolidBmp(fontPath, 128, Rgb{0, 0, 0});  // black glyphs add nothing to the picture
    writeSolidBmp(dir.path() + "/data/room/base.bmp", 8, room.base);
    writeSolidBmp(dir.path() + "/data/room/light.bmp", 8, room.light);
    // The lightmap is named by a directory that is not used here, while its bitmap lies beside the
    // model: it is found by its file name alone.
    dir.write("data/room/room.ase", aseText(room.quads, "base.bmp", "C:\\maps\\light.bmp"));
    paths.config = "no-such-file.txt";
    paths.font = fontPath;
    paths.model = modelPath;
    paths.screenshotDirectory = screenshotPrefix;
    return rebuild();
}

bool SceneHarness::startShippedRoom() {
    dir.makeDirectory("shots");
    screenshotPrefix = dir.path() + "/shots/";
    paths = ScenePaths{};
    // Only the screenshots are redirected, so a run leaves no pictures among the program's files.
    paths.screenshotDirectory = screenshotPrefix;
    return rebuild();
}

bool SceneHarness::rebuild() {
    // The old Scene is destroyed before the new one is made, so two never exist at once. The
    // failure flag is cleared in between because construction reports through it; after a failure
    // scene_ still holds the partly built Scene.
    scene_.reset();
    scene = nullptr;
    sceneFailed = 0;
    scene_ = std::make_unique<Scene>(paths);
    scene = scene_.get();
    return sceneFailed == 0;
}

void SceneHarness::frame(int count) {
    for (int i = 0; i < count; ++i) {
        // The clock moves first, so the frame sees dt as elapsed time: ten frames at the default
        // 0.01 are a tenth of a second.
        clock.advance(dt);
        scene_->runFrame();
        platform::swapBuffers(window);
    }
}

void SceneHarness::hideMenu() {
    // F1 toggles, so calling this with the menu hidden brings it back.
    keys[vk::F1] = 1;
    frame();
}

Rgb SceneHarness::windowPixel(int x, int y) {
    uint8_t p[4] = {0, 0, 0, 0};
    // OpenGL counts y from the bottom row. The pack alignment is context state and stays at 1
    // afterwards.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return Rgb{p[0], p[1], p[2]};
}

// A reference into the current Scene's camera: tests may write through it, but it must be taken
// again after a rebuild.
Vec3& SceneHarness::position() { return scene_->camera->position; }
