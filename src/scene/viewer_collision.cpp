#include "scene/viewer_collision.h"

#include "model/model.h"
#include "physics/vector.h"

void collideViewer(const ViewerCollision& settings, Model& model, CollisionIndex& index,
                   std::vector<CollisionTriangle>& candidates, PhysicsState& state, Vec3& position,
                   const Vec3& previous) {
    const int wasOnGround = state.onGround;
    Vec3& p = position;
    const Vec3 p0 = previous;
    const float R = settings.radius;
    if (settings.collision) {
        if (settings.simple) {
            p = simpleCollision(model, p, R);
        } else {
            candidates.clear();
            const float d = length(subtract(p, p0));
            const Vec3 centre = scale(0.5f, add(p, p0));
            if (!index.matches(model)) index.build(model);
            gatherTriangles(model, index, candidates, centre, d * kSearchPathFactor + R * kSearchRadiusFactor);
            p = sweepSphere(candidates, p, p0, R);
            if (settings.gravitation)
                state.onGround = isOnGround(candidates, p, R, kSteepestWalkable, R * kGroundProbe) ? 1 : 0;
        }
    }
    if (!settings.gravitation || settings.simple) return;
    const Vec3 swept = p;
    groundBookkeeping(state, p, p0, wasOnGround);
    // Holding the height moves the sphere straight up or down from where the
    // sweep left it, which can be into the slope it has just left; that move
    // is swept too. The candidates cover it: it stays within half the path
    // of the path's midpoint.
    if (settings.collision && p != swept) p = sweepSphere(candidates, p, swept, R);
}
