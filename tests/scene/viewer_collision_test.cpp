// The frame's collision step as the Scene runs it: what it asks of the
// ground test with its own probe.
#include <gtest/gtest.h>

#include <vector>

#include "model/model.h"
#include "physics/synthetic_room.h"
#include "scene/viewer_collision.h"

namespace {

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
