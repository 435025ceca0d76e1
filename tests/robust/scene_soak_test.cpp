// Long, adversarial play in whole Scenes: random keys, jumps, collision
// modes, gravity, sphere sizes and frame times from 1 to 100 ms, in the
// shipped room and in a dense generated one; and display-mode rebuilds that
// must leave no OpenGL objects behind.
//
// The soak runs only when LUMIVAR_SOAK is set (`make soak`): it takes
// minutes. LUMIVAR_SOAK_FRAMES changes its frame count (100 000).
#include <GL/gl.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/globals.h"
#include "camera/camera.h"
#include "physics/collision.h"
#include "math/vector.h"
#include "platform/platform.h"
#include "platform/virtual_keys.h"
#include "scene/scene_harness.h"
#include "triangle_distance.h"

namespace {

// A plane nearer than this share of the radius counts as cutting into the
// sphere for the sweep itself: a swept frame that starts clear of every face
// by that much must end so, give or take float rounding.
constexpr float kSweepEmbeddedShare = 0.9999f;
constexpr float kRoundingShare = 1e-4f;
// The sweep counts a motion as towards a plane only when it closes in by more
// than this (in R times metres), so each of its ten passes may creep up to
// this / R nearer a face it slides along.
constexpr double kCreepPerPass = 1e-6;
constexpr int kPasses = 10;

// Below this share of the radius, a swept frame that started clear ended
// inside a face.
double embeddedBelow(float r) {
    return kSweepEmbeddedShare - kRoundingShare - kPasses * kCreepPerPass / (double(r) * r);
}

Quad quad(const Vec3& o, const Vec3& u, const Vec3& v) {  // front is u x v
    return Quad{{o, Vec3(o.x + u.x, o.y + u.y, o.z + u.z), Vec3(o.x + u.x + v.x, o.y + u.y + v.y, o.z + u.z + v.z),
                 Vec3(o.x + v.x, o.y + v.y, o.z + v.z)}};
}

// Where the frame's movement put the viewer before collision: the sweep's
// destination, for replaying a frame that went wrong.
const Scene* observed = nullptr;
Vec3 movedTo;
PhysicsState movedState;
void noteMove(Scene::FrameStage stage) {
    if (stage != Scene::kMoved || !observed) return;
    movedTo = observed->camera->position;
    movedState = physicsState;
}

uint32_t nextRandom(uint32_t& s) { return s = s * 1664525u + 1013904223u; }
float uniform(uint32_t& s) { return (nextRandom(s) >> 8) * (1.0f / 16777216.0f); }

// 16 x 16 m, 4 m high, every surface in half-metre tiles, with boxes,
// a 30-degree ramp and a 70-degree slab, all facing the inside.
RoomSpec denseRoom() {
    RoomSpec room;
    constexpr float h = 8.0f, top = 4.0f, s = 0.5f;
    for (float a = -h; a < h; a += s)
        for (float b = -h; b < h; b += s) {
            room.quads.push_back(quad(Vec3(a, 0, b), Vec3(0, 0, s), Vec3(s, 0, 0)));    // floor, up
            room.quads.push_back(quad(Vec3(a, top, b), Vec3(s, 0, 0), Vec3(0, 0, s)));  // ceiling, down
        }
    for (float a = -h; a < h; a += s)
        for (float y = 0; y < top; y += s) {
            room.quads.push_back(quad(Vec3(a, y, -h), Vec3(s, 0, 0), Vec3(0, s, 0)));  // facing +z
            room.quads.push_back(quad(Vec3(a, y, h), Vec3(0, s, 0), Vec3(s, 0, 0)));   // facing -z
            room.quads.push_back(quad(Vec3(-h, y, a), Vec3(0, s, 0), Vec3(0, 0, s)));  // facing +x
            room.quads.push_back(quad(Vec3(h, y, a), Vec3(0, 0, s), Vec3(0, s, 0)));   // facing -x
        }
    uint32_t seed = 2024;
    for (int k = 0; k < 14; ++k) {
        const float dx = 0.5f + 1.5f * uniform(seed), dz = 0.5f + 1.5f * uniform(seed),
                    bh = 0.3f + 2.0f * uniform(seed);
        float x0 = -7.0f + 12.0f * uniform(seed), z0 = -7.0f + 12.0f * uniform(seed);
        if (std::fabs(x0 + dx / 2) < 2.0f && std::fabs(z0 + dz / 2) < 2.0f) x0 += 4.0f;  // keep the start clear
        const float x1 = x0 + dx, z1 = z0 + dz;
        room.quads.push_back(quad(Vec3(x0, bh, z0), Vec3(0, 0, dz), Vec3(dx, 0, 0)));  // top
        room.quads.push_back(quad(Vec3(x0, 0, z0), Vec3(0, bh, 0), Vec3(dx, 0, 0)));   // facing -z
        room.quads.push_back(quad(Vec3(x0, 0, z1), Vec3(dx, 0, 0), Vec3(0, bh, 0)));   // facing +z
        room.quads.push_back(quad(Vec3(x0, 0, z0), Vec3(0, 0, dz), Vec3(0, bh, 0)));   // facing -x
        room.quads.push_back(quad(Vec3(x1, 0, z0), Vec3(0, bh, 0), Vec3(0, 0, dz)));   // facing +x
    }
    // A ramp rising along -x at 30 degrees, and a slab at 70 degrees.
    room.quads.push_back(quad(Vec3(6.0f, 0, 2.0f), Vec3(0, 0, 2.0f), Vec3(-3.0f, 3.0f * std::tan(0.5236f), 0)));
    room.quads.push_back(quad(Vec3(-6.0f, 0, 5.0f), Vec3(0, 0, 2.0f), Vec3(1.0f, 1.0f * std::tan(1.2217f), 0)));
    return room;
}

// True when the segment from p to q passes through the triangle (its border
// included), in double.
bool crosses(const Vec3& p, const Vec3& q, const CollisionTriangle& t) {
    const double a[3] = {t.corner0.x, t.corner0.y, t.corner0.z}, b[3] = {t.corner1.x, t.corner1.y, t.corner1.z},
                 c[3] = {t.corner2.x, t.corner2.y, t.corner2.z};
    const double from[3] = {p.x, p.y, p.z}, to[3] = {q.x, q.y, q.z};
    double e1[3], e2[3], d[3], s[3];
    for (int i = 0; i < 3; ++i) e1[i] = b[i] - a[i], e2[i] = c[i] - a[i], d[i] = to[i] - from[i], s[i] = from[i] - a[i];
    auto cross3 = [](const double* u, const double* v, double* out) {
        out[0] = u[1] * v[2] - u[2] * v[1];
        out[1] = u[2] * v[0] - u[0] * v[2];
        out[2] = u[0] * v[1] - u[1] * v[0];
    };
    auto dot3 = [](const double* u, const double* v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; };
    double h[3], k[3];
    cross3(d, e2, h);
    const double det = dot3(e1, h);
    if (std::fabs(det) < 1e-18) return false;  // along the plane: it cannot pass through
    const double u = dot3(s, h) / det;
    if (u < 0 || u > 1) return false;
    cross3(s, e1, k);
    const double v = dot3(d, k) / det;
    if (v < 0 || u + v > 1) return false;
    const double along = dot3(e2, k) / det;
    return along >= 0 && along <= 1;
}

struct Bounds {
    Vec3 low{1e30f, 1e30f, 1e30f}, high{-1e30f, -1e30f, -1e30f};
    bool contains(const Vec3& p) const {
        return p.x >= low.x && p.x <= high.x && p.y >= low.y && p.y <= high.y && p.z >= low.z && p.z <= high.z;
    }
};

Bounds boundsOf(const Model& model) {
    Bounds b;
    for (const GeomObject& o : model.objects)
        for (int32_t i = 0; i < o.mesh.vertexCount; ++i) {
            const Vec3& v = o.mesh.vertices[i];
            b.low = Vec3(std::fmin(b.low.x, v.x), std::fmin(b.low.y, v.y), std::fmin(b.low.z, v.z));
            b.high = Vec3(std::fmax(b.high.x, v.x), std::fmax(b.high.y, v.y), std::fmax(b.high.z, v.z));
        }
    return b;
}

std::string text(float x) {
    char b[32];
    std::snprintf(b, sizeof b, "%.9g", x);
    return b;
}

std::string text(const Vec3& v) {
    char b[96];
    std::snprintf(b, sizeof b, "(%.9g, %.9g, %.9g)", v.x, v.y, v.z);  // exact enough to replay
    return b;
}

class SceneSoak : public SceneHarness {
protected:
    struct Figures {
        long frames = 0, sweptChecked = 0, simpleFrames = 0;
        long escapesSimple = 0, escapesSwept = 0, embedded = 0;
        // Swept frames that started inside a face (the sphere just grew, or
        // came back from the simple push-out): the sweep is not asked to
        // undo that, so these escapes are figures.
        long escapesSweptEmbedded = 0;
        double lowestShare = 1e9;  // nearest triangle / radius after swept frames that started clear
        std::string firstSimpleEscape, firstSweptEscape, firstSweptEmbeddedEscape, firstEmbedded;
    };

    void resetViewer() {
        scene_->camera->reset();
        physicsState = PhysicsState{};
    }

    Figures soak(long frames, uint32_t seed) {
        Figures f;
        Scene& s = *scene_;
        observed = &s;
        s.stageObserver = noteMove;
        scene_->baseTexture = 0;  // movement only: frames draw nothing
        scene_->lightmap = 0;
        hideMenu();
        const Bounds bounds = boundsOf(s.model);
        const Camera::Action actions[] = {Camera::Forward,  Camera::Backward,  Camera::StrafeLeft, Camera::StrafeRight,
                                          Camera::TurnLeft, Camera::TurnRight, Camera::LookUp,     Camera::LookDown,
                                          Camera::Rise,     Camera::Sink,      Camera::Slow};
        bool held[sizeof actions / sizeof actions[0]] = {};
        std::vector<CollisionTriangle> near;
        // The nearest face as a share of the radius, 1 when none is near.
        auto clearance = [&](const Vec3& p, float r) {
            near.clear();
            gatherTriangles(s.model, near, p, r);
            double nearest = 1e30;
            for (const CollisionTriangle& t : near) nearest = std::fmin(nearest, distanceSquared(p, t));
            return near.empty() ? 1.0 : std::sqrt(nearest) / r;
        };
        // The centre passing through a face leaves the room, or the viewer
        // wanders behind walls where later frames prove nothing.
        std::vector<CollisionTriangle> path;
        auto passesThroughAFace = [&](const Vec3& from, const Vec3& to) {
            path.clear();
            gatherTriangles(s.model, path, Vec3(0.5f * (from.x + to.x), 0.5f * (from.y + to.y), 0.5f * (from.z + to.z)),
                            0.5f * length(to - from) + 1e-3f);
            for (const CollisionTriangle& t : path)
                if (crosses(from, to, t)) return true;
            return false;
        };
        for (long i = 0; i < frames; ++i) {
            if (i % 25 == 0)
                for (size_t a = 0; a < sizeof actions / sizeof actions[0]; ++a)
                    held[a] = uniform(seed) < (actions[a] == Camera::Forward ? 0.5f : 0.2f);
            for (size_t a = 0; a < sizeof actions / sizeof actions[0]; ++a)
                keys[s.camera->bindings[actions[a]][0]] = held[a] ? 1 : 0;
            if (uniform(seed) < 0.03f) keys[vk::Space] = 1;
            if (uniform(seed) < 0.002f) s.useSimpleCollision = !s.useSimpleCollision;
            if (uniform(seed) < 0.002f) s.gravitation = !s.gravitation;
            if (uniform(seed) < 0.002f) s.sphereRadius = 0.1f + 0.9f * uniform(seed);
            dt = 0.001f + 0.099f * uniform(seed);
            const Vec3 before = position();
            const bool startsClear =
                !s.useSimpleCollision && clearance(before, s.sphereRadius) >= kSweepEmbeddedShare - kRoundingShare;
            frame();
            ++f.frames;
            const Vec3 p = position();
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
                ADD_FAILURE() << "frame " << i << ": position " << text(p) << " from " << text(before);
                return f;
            }
            const bool simple = s.useSimpleCollision != 0;
            f.simpleFrames += simple;
            if (!bounds.contains(p) || passesThroughAFace(before, p)) {
                long& count = simple ? f.escapesSimple : startsClear ? f.escapesSwept : f.escapesSweptEmbedded;
                std::string& first = simple        ? f.firstSimpleEscape
                                     : startsClear ? f.firstSweptEscape
                                                   : f.firstSweptEmbeddedEscape;
                ++count;
                if (first.empty())
                    first = "frame " + std::to_string(i) + ": " + text(before) + " -> " + text(p) + " (moved to " +
                            text(movedTo) + "), frame time " + text(dt) + " s, radius " + text(s.sphereRadius) +
                            ", gravity " + (s.gravitation ? "on" : "off");
                resetViewer();
                continue;
            }
            if (simple || !startsClear) continue;
            const float r = s.sphereRadius;
            const double share = clearance(p, r);
            ++f.sweptChecked;
            f.lowestShare = std::fmin(f.lowestShare, share);
            if (share < embeddedBelow(r)) {
                ++f.embedded;
                if (f.firstEmbedded.empty())
                    f.firstEmbedded =
                        "frame " + std::to_string(i) + ": " + text(before) + " -> " + text(p) + " (moved to " +
                        text(movedTo) + ", velocity " + text(movedState.velocity) + ", jumping " +
                        std::to_string(movedState.jumping) + ", on ground " + std::to_string(movedState.onGround) +
                        ", grace " + std::to_string(movedState.groundReturn) + ", gravity " +
                        (s.gravitation ? "on" : "off") + ")" + ", nearest face at " + std::to_string(share) +
                        " of the radius " + text(r) + ", frame time " + text(dt) + " s";
            }
        }
        return f;
    }

    // The swept collision must hold the viewer in and never carry it into a
    // face; the simple push-out has no sweep (a frame that carries the
    // centre across a face's plane ends behind it), so its escapes are
    // figures, not failures, as are those of swept frames that started
    // embedded. After any escape the viewer starts again.
    void report(const char* room, const Figures& f) {
        std::printf(
            "soak %s: frames=%ld swept-checked=%ld simple=%ld escapes-simple=%ld escapes-swept=%ld "
            "escapes-swept-started-embedded=%ld embedded=%ld lowest-distance/radius=%.6f\n",
            room, f.frames, f.sweptChecked, f.simpleFrames, f.escapesSimple, f.escapesSwept, f.escapesSweptEmbedded,
            f.embedded, f.lowestShare);
        if (!f.firstSimpleEscape.empty())
            std::printf("  first escape, simple collision: %s\n", f.firstSimpleEscape.c_str());
        if (!f.firstSweptEscape.empty())
            std::printf("  first escape, swept collision: %s\n", f.firstSweptEscape.c_str());
        if (!f.firstSweptEmbeddedEscape.empty())
            std::printf("  first escape, swept collision started embedded: %s\n", f.firstSweptEmbeddedEscape.c_str());
        if (!f.firstEmbedded.empty()) std::printf("  first embedding: %s\n", f.firstEmbedded.c_str());
        EXPECT_EQ(f.escapesSwept, 0) << f.firstSweptEscape;
        EXPECT_EQ(f.embedded, 0) << f.firstEmbedded;
    }

    long soakFrames() const {
        const char* n = std::getenv("LUMIVAR_SOAK_FRAMES");
        return n && *n ? std::atol(n) : 100000;
    }
    void SetUp() override {
        if (!std::getenv("LUMIVAR_SOAK")) GTEST_SKIP() << "long run: set LUMIVAR_SOAK (make soak)";
        SceneHarness::SetUp();
    }
};

TEST_F(SceneSoak, ShippedRoom) {
    FILE* f = std::fopen("data/027model/room.ase", "rb");
    if (!f) GTEST_SKIP() << "the shipped room is not there";
    std::fclose(f);
    ASSERT_TRUE(startShippedRoom());
    report("shipped room", soak(soakFrames(), 11));
}

TEST_F(SceneSoak, DenseGeneratedRoom) {
    ASSERT_TRUE(start(denseRoom()));
    report("dense room", soak(soakFrames(), 12));
}

// ---------------------------------------------------------------------------
// Rebuilds, as F4 makes them: every texture, display list and framebuffer of
// one Scene goes with it.

using IsName = GLboolean (*)(GLuint);

int liveNames(IsName is, GLuint upTo) {
    int n = 0;
    for (GLuint name = 1; name <= upTo; ++name) n += is(name) ? 1 : 0;
    return n;
}

class SceneRebuilds : public SceneHarness {
protected:
    struct Census {
        int textures, lists, framebuffers, renderbuffers;
    };
    Census census() {
        const auto isFramebuffer = reinterpret_cast<IsName>(platform::glProcAddress("glIsFramebuffer"));
        const auto isRenderbuffer = reinterpret_cast<IsName>(platform::glProcAddress("glIsRenderbuffer"));
        // The driver hands out fresh names rather than reusing freed ones:
        // fifty-one Scenes' worth of each kind must be looked at.
        constexpr GLuint kTextures = 8192, kLists = 65536, kBuffers = 2048;
        return Census{liveNames(glIsTexture, kTextures), liveNames(glIsList, kLists),
                      isFramebuffer ? liveNames(isFramebuffer, kBuffers) : 0,
                      isRenderbuffer ? liveNames(isRenderbuffer, kBuffers) : 0};
    }
    void rebuildFifty() {
        hideMenu();
        frame(3);
        const Census first = census();
        EXPECT_GT(first.textures, 0);
        for (int i = 0; i < 50; ++i) {
            ASSERT_TRUE(rebuild()) << "rebuild " << i;
            hideMenu();
            frame(3);
        }
        const Census last = census();
        EXPECT_EQ(last.textures, first.textures);
        EXPECT_EQ(last.lists, first.lists);
        EXPECT_EQ(last.framebuffers, first.framebuffers);
        EXPECT_EQ(last.renderbuffers, first.renderbuffers);
    }
};

TEST_F(SceneRebuilds, FiftyRebuildsLeaveNoOpenGlObjectsBehind) {
    RoomSpec room;
    room.quads.push_back(floorQuad(-5, -5, 5, 5, 0));
    room.quads.push_back(wallFacingPlusZ(-5, 5, 0, 3, -5));
    ASSERT_TRUE(start(room));
    rebuildFifty();
}

TEST_F(SceneRebuilds, FiftyRebuildsOfTheShippedRoom) {
    if (!std::getenv("LUMIVAR_SOAK")) GTEST_SKIP() << "long run: set LUMIVAR_SOAK (make soak)";
    ASSERT_TRUE(startShippedRoom());
    rebuildFifty();
}

}  // namespace
