// Collision per frame: the scripted walk's gathering, sweep and ground test,
// gathering by the linear scan and through the index, against Bullet's
// convexSweepTest of the same sphere along the same motions through a
// btBvhTriangleMeshShape of the same triangles; and the index's build time.
#include <cstdio>
#include <cstring>
#include <memory>

#include "bench_support.h"
#include "bullet_world.h"
#include "benchmarks.h"
#include "model/model.h"
#include "physics/collision_index.h"
#include "physics/frame_collision.h"
#include "scene/viewer_collision.h"
#include "walk_script.h"

namespace bench {

namespace {

// The linear scan at 2 M faces costs milliseconds a frame; every tenth frame
// of the walk is enough to measure it.
constexpr int kLinearStride = 10;

double bulletSweeps(BulletWorld& w, const std::vector<WalkFrame>& frames) {
    btSphereShape sphere(kWalkRadius);
    static volatile int hits = 0;
    const double seconds = medianSeconds([&] {
        for (const WalkFrame& f : frames) {
            const btVector3 from(f.start.x, f.start.y, f.start.z), to(f.destination.x, f.destination.y, f.destination.z);
            if (sweepOnce(w, sphere, from, to)) hits = hits + 1;
        }
    });
    return seconds / frames.size();
}

struct SceneFigures {
    double frame = 0.0;
};

SceneFigures measureScene(const std::string& label, const std::string& path, bool timeBuilds) {
    SceneFigures out;
    Model model;
    if (!model.loadWithoutTextures(path.c_str(), 1, 0.1f, 1)) {
        note("collision." + label + ": the scene did not load");
        return out;
    }
    CollisionIndex index;
    const double build = medianSeconds([&] { index.build(model); });
    if (timeBuilds) figure("collision." + label + ".index_build", build, "s");

    const std::vector<WalkFrame> frames = recordWalk(model, index);
    std::vector<CollisionTriangle> list, check;
    list.reserve(1024);

    // Same triangles in the same order, frame by frame, on the linear scan's
    // subsample: a benchmark of a wrong answer is worth nothing.
    size_t mismatches = 0, gathered = 0;
    for (size_t i = 0; i < frames.size(); i += kLinearStride) {
        list.clear();
        check.clear();
        gatherTriangles(model, index, list, frames[i].centre, frames[i].radius);
        gatherTriangles(model, check, frames[i].centre, frames[i].radius);
        gathered += list.size();
        if (list.size() != check.size() ||
            (!list.empty() && std::memcmp(list.data(), check.data(), list.size() * sizeof(CollisionTriangle)) != 0))
            ++mismatches;
    }
    if (mismatches) note("collision." + label + ": " + std::to_string(mismatches) + " frames gathered differently");
    const double stride = static_cast<double>(kLinearStride);

    FrameCollision fast;
    const double indexed = medianSeconds([&] {
        for (const WalkFrame& f : frames) collideFrame(model, &index, f, list, &fast);
    }) / frames.size();
    const double plainRoute = medianSeconds([&] {
        for (const WalkFrame& f : frames) collideFrame(model, &index, f, list);
    }) / frames.size();
    const double gatherOnly = medianSeconds([&] {
        for (const WalkFrame& f : frames) {
            list.clear();
            gatherTriangles(model, index, list, f.centre, f.radius);
        }
    }) / frames.size();
    // The sweep and the ground test alone, on each frame's gathered list.
    std::vector<std::vector<CollisionTriangle>> lists(frames.size());
    for (size_t i = 0; i < frames.size(); ++i)
        gatherTriangles(model, index, lists[i], frames[i].centre, frames[i].radius);
    static volatile float sink = 0.0f;
    const double sweepOnly = medianSeconds([&] {
        for (size_t i = 0; i < frames.size(); ++i) {
            const Vec3 p = sweepSphere(lists[i], frames[i].destination, frames[i].start, kWalkRadius);
            sink = sink + (isOnGround(lists[i], p, kWalkRadius, kSteepestWalkable, kWalkRadius * kGroundProbe) ? 1.0f : 0.0f);
        }
    }) / frames.size();
    std::vector<WalkFrame> sampled;
    for (size_t i = 0; i < frames.size(); i += kLinearStride) sampled.push_back(frames[i]);
    const double linear = medianSeconds([&] {
        for (const WalkFrame& f : sampled) collideFrame(model, nullptr, f, list);
    }) / sampled.size();

    BulletWorld bullet;
    fillMesh(model, bullet);
    const double bulletBuild = medianSeconds([&] { buildBullet(bullet); }, timeBuilds ? kRepetitions : 1);
    makeWorld(bullet);
    const double sweep = bulletSweeps(bullet, frames);

    const std::string name = "collision." + label;
    figure(name + ".candidates", gathered * stride / frames.size(), "triangles/frame");
    figure(name + ".frame", indexed * 1e6, "us");
    figure(name + ".frame_plain_route", plainRoute * 1e6, "us");
    figure(name + ".frame.gather", gatherOnly * 1e6, "us");
    figure(name + ".frame.sweep_and_ground", sweepOnly * 1e6, "us");
    figure(name + ".frame_linear", linear * 1e6, "us");
    figure(name + ".bullet_sweep", sweep * 1e6, "us");
    ratio(name + ".frame", "bullet", indexed, sweep);
    if (timeBuilds) {
        figure(name + ".bullet_build", bulletBuild, "s");
        ratio(name + ".index_build", "bullet", build, bulletBuild);
    }
    out.frame = indexed;
    return out;
}

}  // namespace

void benchCollision(const Scenes& scenes) {
    const SceneFigures small = measureScene("10k", scenes.small, false);
    measureScene("200k", scenes.medium, false);
    const SceneFigures large = measureScene("2m", scenes.large, true);
    figure("collision.frame_growth_2m_over_10k", large.frame / small.frame, "x");
}

}  // namespace bench
