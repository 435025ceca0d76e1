// Collision per frame: the scripted walk's gathering, sweep and ground test,
// gathering by the linear scan and through the index, against Bullet's
// convexSweepTest of the same sphere along the same motions through a
// btBvhTriangleMeshShape of the same triangles; and the index's build time.
#include <btBulletCollisionCommon.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "bench_support.h"
#include "benchmarks.h"
#include "model/model.h"
#include "physics/collision_index.h"
#include "scene/scene.h"
#include "scene/viewer_collision.h"
#include "walk_script.h"

namespace bench {

namespace {

// The linear scan at 2 M faces costs milliseconds a frame; every tenth frame
// of the walk is enough to measure it.
constexpr int kLinearStride = 10;

struct BulletWorld {
    std::unique_ptr<btTriangleIndexVertexArray> mesh;
    std::unique_ptr<btBvhTriangleMeshShape> shape;
    std::unique_ptr<btDefaultCollisionConfiguration> configuration;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btCollisionWorld> world;
    std::unique_ptr<btCollisionObject> object;
    std::vector<float> positions;
    std::vector<int> indices;
};

// Every face of every object, in world positions, as one indexed mesh.
void fillMesh(const Model& model, BulletWorld& w) {
    for (const GeomObject& o : model.objects) {
        const Mesh& m = o.mesh;
        if (!m.vertices || !m.faces) continue;
        const int base = static_cast<int>(w.positions.size() / 3);
        for (int32_t i = 0; i < m.vertexCount; ++i) {
            w.positions.push_back(m.vertices[i].x);
            w.positions.push_back(m.vertices[i].y);
            w.positions.push_back(m.vertices[i].z);
        }
        for (int32_t j = 0; j < m.faceCount; ++j) {
            w.indices.push_back(base + m.faces[j].a);
            w.indices.push_back(base + m.faces[j].b);
            w.indices.push_back(base + m.faces[j].c);
        }
    }
}

void buildBullet(BulletWorld& w) {
    w.mesh = std::make_unique<btTriangleIndexVertexArray>(static_cast<int>(w.indices.size() / 3), w.indices.data(),
                                                          3 * static_cast<int>(sizeof(int)),
                                                          static_cast<int>(w.positions.size() / 3), w.positions.data(),
                                                          3 * static_cast<int>(sizeof(float)));
    w.shape = std::make_unique<btBvhTriangleMeshShape>(w.mesh.get(), true);
}

void makeWorld(BulletWorld& w) {
    w.configuration = std::make_unique<btDefaultCollisionConfiguration>();
    w.dispatcher = std::make_unique<btCollisionDispatcher>(w.configuration.get());
    w.broadphase = std::make_unique<btDbvtBroadphase>();
    w.world = std::make_unique<btCollisionWorld>(w.dispatcher.get(), w.broadphase.get(), w.configuration.get());
    w.object = std::make_unique<btCollisionObject>();
    w.object->setCollisionShape(w.shape.get());
    w.world->addCollisionObject(w.object.get());
    w.world->updateAabbs();
}

double bulletSweeps(BulletWorld& w, const std::vector<WalkFrame>& frames) {
    btSphereShape sphere(kWalkRadius);
    static volatile int hits = 0;
    const double seconds = medianSeconds([&] {
        for (const WalkFrame& f : frames) {
            btTransform from, to;
            from.setIdentity();
            to.setIdentity();
            from.setOrigin(btVector3(f.start.x, f.start.y, f.start.z));
            to.setOrigin(btVector3(f.destination.x, f.destination.y, f.destination.z));
            btCollisionWorld::ClosestConvexResultCallback result(from.getOrigin(), to.getOrigin());
            w.world->convexSweepTest(&sphere, from, to, result);
            if (result.hasHit()) hits = hits + 1;
        }
    });
    return seconds / frames.size();
}

void measureScene(const std::string& label, const std::string& path, bool timeBuilds) {
    Model model;
    if (!model.loadWithoutTextures(path.c_str(), 1, kRoomScale, 1)) {
        note("collision." + label + ": the scene did not load");
        return;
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

    const double indexed = medianSeconds([&] {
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
    figure(name + ".frame.gather", gatherOnly * 1e6, "us");
    figure(name + ".frame.sweep_and_ground", sweepOnly * 1e6, "us");
    figure(name + ".frame_linear", linear * 1e6, "us");
    figure(name + ".bullet_sweep", sweep * 1e6, "us");
    ratio(name + ".frame", "bullet", indexed, sweep);
    if (timeBuilds) {
        figure(name + ".bullet_build", bulletBuild, "s");
        ratio(name + ".index_build", "bullet", build, bulletBuild);
    }
}

}  // namespace

// Each size in a child process of its own: in one process the first size
// measured also paid the process's warm-up, which made the smallest room
// look slower than the next.
void benchCollision(const Scenes& scenes) {
    const struct {
        const char* label;
        const std::string& path;
        const char* timeBuilds;
    } sizes[] = {{"10k", scenes.small, "0"}, {"200k", scenes.medium, "0"}, {"2m", scenes.large, "1"}};
    double frame[3] = {NAN, NAN, NAN};
    for (int i = 0; i < 3; ++i) {
        const ChildRun run = runChild({selfPath(), "--child-collision", sizes[i].label, sizes[i].path, sizes[i].timeBuilds});
        std::printf("%s", run.output.c_str());
        if (!run.ok) note(std::string("collision.") + sizes[i].label + ": the child failed");
        frame[i] = field(run.output, std::string("collision.") + sizes[i].label + ".frame:") * 1e-6;
    }
    figure("collision.frame_growth_2m_over_10k", frame[2] / frame[0], "x");
}

int childCollision(const char* label, const char* path, const char* timeBuilds) {
    measureScene(label, path, std::strcmp(timeBuilds, "1") == 0);
    return 0;
}

}  // namespace bench
