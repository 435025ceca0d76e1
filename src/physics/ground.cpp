/*
 * Probes downward over the whole list, stopping at the first contact low enough to stand on.
 */
#include "physics/collision.h"
#include "physics/sweep_passes_local.h"

bool isOnGround(const std::vector<CollisionTriangle>& list, const Vec3& S, float R, float steepest, float probe) {
    return groundProbe(everyTriangle(list), S, R, steepest, probe);
}
