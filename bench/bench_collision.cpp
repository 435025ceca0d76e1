// Collision per frame: the scripted walk's gathering, sweep and ground test
// by the program's fast route and by the plain one (gathering through the
// index, and by the linear scan for reference), against Bullet's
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
#include "scene/scene.h"
#include "scenefile/scene_file.h"
#include "scene/viewer_collision.h"
#include "walk_script.h"

namespace bench {

namespace {

// The linear scan at 2 M faces costs milliseconds a frame; every tenth frame
// of the walk is enough to measure it.
constexpr int kLinearStride = 10;

// One scene of the walk: what is built and recorded once, and the times of
// each repetition.
struct Scene {
    std::string label;
    bool timeBuilds = false;
    bool loaded = false;
    Model model;
    CollisionIndex index;
    FrameCollision fast;
    std::vector<WalkFrame> frames, sampled;
    std::vector<std::vector<CollisionTriangle>> lists;  // each frame's gathered list
    std::vector<CollisionTriangle> list;
    BulletWorld bullet;
    double build = 0.0, bulletBuild = 0.0, linear = 0.0, candidates = 0.0;
    std::vector<double> frame, plainRoute, gather, sweepAndGround, bulletSweep;
};

void prepare(Scene& scene, const std::string& path) {
    Model& model = scene.model;
    scenefile::SceneInfo info;
    if (!scenefile::readScene(path.c_str(), scenefile::ReadOptions{}, model, info)) {
        note("collision." + scene.label + ": the scene did not load");
        return;
    }
    scene.loaded = true;
    scene.build = medianSeconds([&] { scene.index.build(model); });
    scene.frames = recordWalk(model, scene.index);
    std::vector<CollisionTriangle> check;
    scene.list.reserve(1024);

    // Same triangles in the same order, frame by frame, on the linear scan's
    // subsample: a benchmark of a wrong answer is worth nothing.
    size_t mismatches = 0, gathered = 0;
    for (size_t i = 0; i < scene.frames.size(); i += kLinearStride) {
        const WalkFrame& f = scene.frames[i];
        scene.list.clear();
        check.clear();
        gatherTriangles(model, scene.index, scene.list, f.centre, f.radius);
        gatherTriangles(model, check, f.centre, f.radius);
        gathered += scene.list.size();
        if (scene.list.size() != check.size() ||
            (!check.empty() &&
             std::memcmp(scene.list.data(), check.data(), check.size() * sizeof(CollisionTriangle)) != 0))
            ++mismatches;
        scene.sampled.push_back(f);
    }
    if (mismatches)
        note("collision." + scene.label + ": " + std::to_string(mismatches) + " frames gathered differently");
    scene.candidates = gathered * static_cast<double>(kLinearStride) / scene.frames.size();
    scene.lists.resize(scene.frames.size());
    for (size_t i = 0; i < scene.frames.size(); ++i)
        gatherTriangles(model, scene.index, scene.lists[i], scene.frames[i].centre, scene.frames[i].radius);
    scene.linear = medianSeconds([&] {
                       for (const WalkFrame& f : scene.sampled) collideFrame(model, nullptr, f, scene.list);
                   }) /
                   scene.sampled.size();

    fillMesh(model, scene.bullet);
    scene.bulletBuild = medianSeconds([&] { buildBullet(scene.bullet); }, scene.timeBuilds ? kRepetitions : 1);
    makeWorld(scene.bullet);
}

// One repetition of every timing of the scene.
void measure(Scene& scene) {
    static volatile float sink = 0.0f;
    Model& model = scene.model;
    const auto& frames = scene.frames;
    const double n = static_cast<double>(frames.size());
    auto time = [&](std::vector<double>& into, auto body) {
        const double t0 = now();
        body();
        into.push_back((now() - t0) / n);
    };
    time(scene.frame, [&] {
        for (const WalkFrame& f : frames) collideFrame(model, &scene.index, f, scene.list, &scene.fast);
    });
    time(scene.plainRoute, [&] {
        for (const WalkFrame& f : frames) collideFrame(model, &scene.index, f, scene.list);
    });
    time(scene.gather, [&] {
        for (const WalkFrame& f : frames) {
            scene.list.clear();
            gatherTriangles(model, scene.index, scene.list, f.centre, f.radius);
        }
    });
    // The sweep and the ground test alone, on each frame's gathered list.
    time(scene.sweepAndGround, [&] {
        for (size_t i = 0; i < frames.size(); ++i) {
            const auto& list = scene.lists[i];
            const Vec3 p = sweepSphere(list, frames[i].destination, frames[i].start, kWalkRadius);
            sink =
                sink + (isOnGround(list, p, kWalkRadius, kSteepestWalkable, kWalkRadius * kGroundProbe) ? 1.0f : 0.0f);
        }
    });
    time(scene.bulletSweep, [&] {
        btSphereShape sphere(kWalkRadius);
        for (const WalkFrame& f : frames) {
            const btVector3 from(f.start.x, f.start.y, f.start.z),
                to(f.destination.x, f.destination.y, f.destination.z);
            if (sweepOnce(scene.bullet, sphere, from, to)) sink = sink + 1.0f;
        }
    });
}

void report(const Scene& scene) {
    const std::string name = "collision." + scene.label;
    if (scene.timeBuilds) figure(name + ".index_build", scene.build, "s");
    figure(name + ".candidates", scene.candidates, "triangles/frame");
    figure(name + ".frame", median(scene.frame) * 1e6, "us");
    figure(name + ".frame_plain_route", median(scene.plainRoute) * 1e6, "us");
    figure(name + ".frame.gather", median(scene.gather) * 1e6, "us");
    figure(name + ".frame.sweep_and_ground", median(scene.sweepAndGround) * 1e6, "us");
    figure(name + ".frame_linear", scene.linear * 1e6, "us");
    figure(name + ".bullet_sweep", median(scene.bulletSweep) * 1e6, "us");
    ratio(name + ".frame", "bullet", median(scene.frame), median(scene.bulletSweep));
    if (scene.timeBuilds) {
        figure(name + ".bullet_build", scene.bulletBuild, "s");
        ratio(name + ".index_build", "bullet", scene.build, scene.bulletBuild);
    }
}

}  // namespace

// The three sizes are built first, then timed in turn within every
// repetition, in alternating order, so that no size alone pays for the
// first run.
void benchCollision(const Scenes& scenes) {
    Scene sized[3];
    const std::string* paths[3] = {&scenes.small, &scenes.medium, &scenes.large};
    const char* labels[3] = {"10k", "200k", "2m"};
    for (int s = 0; s < 3; ++s) {
        sized[s].label = labels[s];
        sized[s].timeBuilds = s == 2;
        prepare(sized[s], *paths[s]);
        if (!sized[s].loaded) return;
    }
    for (int rep = 0; rep < kRepetitions; ++rep)
        for (int i = 0; i < 3; ++i) measure(sized[rep % 2 == 0 ? i : 2 - i]);
    for (const Scene& scene : sized) report(scene);
    figure("collision.frame_growth_2m_over_10k", median(sized[2].frame) / median(sized[0].frame), "x");
}

}  // namespace bench
