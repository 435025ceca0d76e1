#include "scene/viewer_collision.h"

#include "model/model.h"
#include "math/vector.h"

void collideViewer(const ViewerCollision& settings, Model& model, CollisionIndex& index,
                   std::vector<CollisionTriangle>& candidates, PhysicsState& state, Vec3& position,
                   const Vec3& previous, FrameCollision* fast) {
    const int wasOnGround = state.onGround;
    Vec3& p = position;
    const Vec3 p0 = previous;
    const float R = settings.radius;
    bool fastRoute = false;
    if (settings.collision) {
        if (settings.simple) {
            p = simpleCollision(model, p, R);
        } else {
            candidates.clear();
            const float d = length(subtract(p, p0));
            const Vec3 centre = scale(0.5f, add(p, p0));
            const float searchRadius = d * kSearchPathFactor + R * kSearchRadiusFactor;
            if (!index.matches(model) && !index.failedFor(model)) index.build(model);
            fastRoute = fast && fast->begin(model, index, centre, searchRadius);
            if (!fastRoute) gatherTriangles(model, index, candidates, centre, searchRadius);
            p = fastRoute ? fast->sweep(p, p0, R) : sweepSphere(candidates, p, p0, R);
            if (settings.gravitation) {
                const float probe = R * kGroundProbe;
                const bool ground = fastRoute ? fast->onGround(p, R, kSteepestWalkable, probe)
                                              : isOnGround(candidates, p, R, kSteepestWalkable, probe);
                state.onGround = ground ? 1 : 0;
            }
        }
    }
    if (settings.gravitation && !settings.simple) {
        const Vec3 swept = p;
        groundBookkeeping(state, p, p0, wasOnGround);
        // Holding the height moves the sphere straight up or down from where
        // the sweep left it, which can be into the slope it has just left;
        // that move is swept too. The candidates cover it: it stays within
        // half the path of the path's midpoint.
        if (settings.collision && p != swept)
            p = fastRoute ? fast->sweep(p, swept, R) : sweepSphere(candidates, p, swept, R);
    }
    if (fastRoute) fast->gathered(candidates);
}
