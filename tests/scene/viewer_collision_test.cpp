// The frame's collision step as the Scene runs it: what it asks of the
// ground test with its own probe, and its fast route against the plain one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "dense_room.h"
#include "layout.h"
#include "model/model.h"
#include "physics/frame_collision.h"
#include "physics/synthetic_room.h"
#include "scene/viewer_collision.h"
#include "scene/viewer_motion.h"

namespace {

namespace layout = roomgen::layout;

// A sphere at rest over a floor, the gap below it a share of its radius: the
// probe reaches 1 % of the radius down, no less and no more.
TEST(ViewerCollision, GroundIsFoundWithinTheProbeOnly) {
    const float r = 0.4f;
    struct Case {
        const char* name;
        float gap;  // share of the radius
        bool onGround;
    } cases[] = {
        {"resting 0.5 % of the radius above", 0.005f, true},
        {"resting 0.1 % above", 0.001f, true},
        {"hovering 2 % above", 0.02f, false},
    };
    Model model;
    room::addObject(model, {room::planeTriangle(Vec3(0, 0, 0), Vec3(0, 1, 0))});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewerCollision settings;
        settings.radius = r;
        CollisionIndex index;
        std::vector<CollisionTriangle> candidates;
        PhysicsState state;
        const Vec3 start(0.3f, r * (1.0f + c.gap), -0.2f);
        Vec3 position = start;
        collideViewer(settings, model, index, candidates, state, position, start);
        EXPECT_EQ(state.onGround != 0, c.onGround);
        EXPECT_EQ(position, start);
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// The frame's fast route (physics/frame_collision.h) against the plain one:
// the same final position, bit for bit, and the same ground state, frame by
// frame, over dense rooms and a walk through the shipped room.

namespace {

struct Outcome {
    Vec3 position;
    PhysicsState state;
};

Outcome run(const ViewerCollision& settings, Model& model, CollisionIndex& index, FrameCollision* fast,
            const PhysicsState& before, const Vec3& destination, const Vec3& start) {
    std::vector<CollisionTriangle> candidates;
    Outcome out{destination, before};
    collideViewer(settings, model, index, candidates, out.state, out.position, start, fast);
    return out;
}

bool same(const Outcome& a, const Outcome& b) {
    return std::memcmp(&a.position, &b.position, sizeof(Vec3)) == 0 && a.state.onGround == b.state.onGround &&
           a.state.groundReturn == b.state.groundReturn && a.state.jumping == b.state.jumping &&
           std::memcmp(&a.state.velocity, &b.state.velocity, sizeof(Vec3)) == 0;
}

std::string describe(const Vec3& v) {
    char text[96];
    std::snprintf(text, sizeof text, "(%.9g, %.9g, %.9g)", v.x, v.y, v.z);
    return text;
}

// Each frame by both routes from the frame's own ground state, now and
// then without gravity; false, with a failure that names the frame after
// what, at the first where they part.
bool sameFrames(Model& model, CollisionIndex& index, FrameCollision& fast, const std::vector<denseroom::Frame>& frames,
                const std::string& what) {
    for (size_t i = 0; i < frames.size(); ++i) {
        const denseroom::Frame& f = frames[i];
        ViewerCollision settings;
        settings.radius = f.radius;
        settings.gravitation = i % 7 != 3;
        PhysicsState before;
        before.onGround = f.onGround;
        before.jumping = f.jumping;
        const Outcome plain = run(settings, model, index, nullptr, before, f.destination, f.start);
        const Outcome quick = run(settings, model, index, &fast, before, f.destination, f.start);
        if (!same(plain, quick)) {
            ADD_FAILURE() << what << " frame " << i << " from " << describe(f.start) << " to "
                          << describe(f.destination) << ", radius " << f.radius << ": plain "
                          << describe(plain.position) << " ground " << plain.state.onGround << ", fast "
                          << describe(quick.position) << " ground " << quick.state.onGround;
            return false;
        }
    }
    return true;
}

// Walking and hovering frames in a dense room (tools/denseroom), each from
// the frame's own ground state, now and then without gravity.
void expectSameInDenseRoom(int density, int framesOfEachKind) {
    Model model;
    denseroom::Layout layout;
    denseroom::RoomPlan plan;
    plan.triangles = 4000;
    plan.density = density;
    denseroom::buildRoom(model, plan, layout);
    CollisionIndex index(model);
    FrameCollision fast;
    for (int kind = 0; kind < 2; ++kind) {
        const auto frames = kind == 0 ? denseroom::walkingFrames(model, index, layout, framesOfEachKind, 31 + density)
                                      : denseroom::hoveringFrames(model, index, layout, framesOfEachKind, 37 + density);
        if (!sameFrames(model, index, fast, frames, kind ? "hovering" : "walking")) return;
    }
}

// The densest rooms cost the plain route most, so they get fewer frames.
TEST(ViewerCollision, FastRouteMovesAsThePlainOneOnAFloorOf5FacesASphere) { expectSameInDenseRoom(5, 20000); }
TEST(ViewerCollision, FastRouteMovesAsThePlainOneOnAFloorOf50FacesASphere) { expectSameInDenseRoom(50, 10000); }
TEST(ViewerCollision, FastRouteMovesAsThePlainOneOnAFloorOf500FacesASphere) { expectSameInDenseRoom(500, 2000); }

// Falls and jumps over a finely cut, nearly flat floor, where most frames
// stay clear of it by a few centimetres; some start as standing, so that
// the held height is swept too.
TEST(ViewerCollision, FastRouteMovesAsThePlainOneOverANearlyFlatFloor) {
    for (long faces : {20000L, 300000L}) {
        Model model;
        denseroom::buildFlatFloor(model, faces);
        CollisionIndex index(model);
        FrameCollision fast;
        auto frames = denseroom::flatFloorFrames(model, index, 6000, 41);
        for (size_t i = 0; i < frames.size(); ++i) frames[i].onGround = i % 3 == 0;
        if (!sameFrames(model, index, fast, frames, std::to_string(faces) + " faces,")) return;
    }
}

// A wandering walk with jumps, radius changes and long frames: each frame
// starts where the plain route left the last.
TEST(ViewerCollision, FastRouteMovesAsThePlainOneInTheShippedRoom) {
    Model model;
    ASSERT_EQ(model.loadWithoutTextures("data/027model/room.ase", 1, 0.1f, 1), 1) << model.lastError;
    CollisionIndex index(model);
    FrameCollision fast;
    std::mt19937 rng(2026);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    ViewerCollision settings;
    JumpSettings jumps;
    PhysicsState state;
    Vec3 position(0.0f, 0.5f, 0.0f);
    float yaw = 0.0f, speed = 3.0f;
    for (int i = 0; i < 50000; ++i) {
        if (i % 5000 == 0) {  // start again somewhere in the hall with another sphere
            position = Vec3(unit(rng) * 12.0f - 6.0f, 0.5f + unit(rng) * (layout::kHallHeight - 1.0f),
                            unit(rng) * 20.0f - 15.0f);
            settings.radius = 0.1f + 0.9f * unit(rng);
            state = PhysicsState();
        }
        const float dt = unit(rng) < 0.9f ? 1.0f / 60.0f : 0.1f * unit(rng);
        yaw += (unit(rng) - 0.5f) * 0.3f;
        if (unit(rng) < 0.01f) speed = 1.0f + 4.0f * unit(rng);
        const Vec3 previous = position;
        position = position + (speed * dt) * Vec3(-std::sin(yaw), 0.0f, -std::cos(yaw));
        applyGravityAndJump(state, position, previous, jumps, dt, 1.0f / dt, unit(rng) < 0.01f);
        const PhysicsState before = state;
        const Outcome plain = run(settings, model, index, nullptr, before, position, previous);
        const Outcome quick = run(settings, model, index, &fast, before, position, previous);
        if (!same(plain, quick)) {
            ADD_FAILURE() << "frame " << i << " from " << describe(previous) << " to " << describe(position)
                          << ", radius " << settings.radius << ": plain " << describe(plain.position) << ", fast "
                          << describe(quick.position);
            return;
        }
        position = plain.position;
        state = plain.state;
    }
}

}  // namespace
