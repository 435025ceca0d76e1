// Collision per frame in dense rooms: three densities of the floor under the
// viewer (about 5, 50 and 500 faces in the gathering sphere) at three room
// sizes (about 10 k, 200 k and 2 M triangles), walking and hovering frames,
// each frame's collision exactly as the program runs it (and by the plain
// route, for comparison), against one Bullet
// convexSweepTest of the same sphere along the same motion through a
// btBvhTriangleMeshShape of the same triangles.
//
// The sizes of one density are measured in turn within every repetition,
// in alternating order, so that no size alone pays for the first run.
#include <valgrind/callgrind.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench_support.h"
#include "benchmarks.h"
#include "bullet_world.h"
#include "dense_room.h"
#include "model/model.h"
#include "physics/collision_index.h"
#include "scene/viewer_collision.h"

namespace bench {

namespace {

constexpr int kDensities[] = {5, 50, 500};
constexpr long kSizes[] = {10000, 200000, 2000000};
constexpr const char* kSizeNames[] = {"10k", "200k", "2m"};
constexpr int kFramesPerKind = 2000;
constexpr const char* kKinds[] = {"walking", "hovering"};

struct Room {
    Model model;
    CollisionIndex index;
    denseroom::Layout layout;
    long triangles = 0;
    double indexBuild = 0.0;
    std::vector<denseroom::Frame> frames[2];  // walking, hovering
    std::vector<std::unique_ptr<btSphereShape>> spheres[2];
    BulletWorld bullet;
    double candidates[2] = {0, 0};
    std::vector<double> ours[2], plain[2], bulletTimes[2];
    FrameCollision fast;
};

// The program's frame: collideViewer with the frame's ground state, by the
// fast route (as the program runs it) or the plain one.
Vec3 ourFrame(Room& room, const denseroom::Frame& f, std::vector<CollisionTriangle>& candidates,
              FrameCollision* fast) {
    ViewerCollision settings;
    settings.radius = f.radius;
    PhysicsState state;
    state.onGround = f.onGround;
    state.jumping = f.jumping;
    Vec3 position = f.destination;
    collideViewer(settings, room.model, room.index, candidates, state, position, f.start, fast);
    return position;
}

void prepare(Room& room, int density, long size) {
    denseroom::RoomPlan plan;
    plan.triangles = size;
    plan.density = density;
    room.triangles = denseroom::buildRoom(room.model, plan, room.layout);
    room.indexBuild = medianSeconds([&] { room.index.build(room.model); }, size > 1000000 ? 3 : kRepetitions);
    room.frames[0] = denseroom::walkingFrames(room.model, room.index, room.layout, kFramesPerKind, 11);
    room.frames[1] = denseroom::hoveringFrames(room.model, room.index, room.layout, kFramesPerKind, 12);
    std::vector<CollisionTriangle> candidates;
    for (int k = 0; k < 2; ++k) {
        size_t gathered = 0;
        for (const denseroom::Frame& f : room.frames[k]) {
            ourFrame(room, f, candidates, nullptr);
            gathered += candidates.size();
            room.spheres[k].push_back(std::make_unique<btSphereShape>(f.radius));
        }
        room.candidates[k] = static_cast<double>(gathered) / room.frames[k].size();
    }
    fillMesh(room.model, room.bullet);
    buildBullet(room.bullet);
    makeWorld(room.bullet);
}

enum Side { kOurs, kPlain, kBullet };

// Every frame of one kind once, by one side.
void runFrames(Room& room, int kind, Side side) {
    static volatile float sink = 0.0f;
    static std::vector<CollisionTriangle> candidates;
    const auto& frames = room.frames[kind];
    if (side != kBullet) {
        FrameCollision* fast = side == kOurs ? &room.fast : nullptr;
        for (const denseroom::Frame& f : frames) sink = sink + ourFrame(room, f, candidates, fast).y;
        return;
    }
    for (size_t i = 0; i < frames.size(); ++i) {
        const denseroom::Frame& f = frames[i];
        const btVector3 from(f.start.x, f.start.y, f.start.z), to(f.destination.x, f.destination.y, f.destination.z);
        if (sweepOnce(room.bullet, *room.spheres[kind][i], from, to)) sink = sink + 1.0f;
    }
}

void measure(Room& room, int kind) {
    double t0 = now();
    runFrames(room, kind, kOurs);
    room.ours[kind].push_back((now() - t0) / room.frames[kind].size());
    t0 = now();
    runFrames(room, kind, kPlain);
    room.plain[kind].push_back((now() - t0) / room.frames[kind].size());
    t0 = now();
    runFrames(room, kind, kBullet);
    room.bulletTimes[kind].push_back((now() - t0) / room.frames[kind].size());
}

}  // namespace

// Under callgrind (--instr-atstart=no): the instructions of every frame of
// each kind and side, one dump each, in the order walking ours, plain and
// Bullet, then hovering. Printed as "frames N" first.
int childDenseCounts(const char* density, const char* size) {
    Room room;
    prepare(room, std::atoi(density), std::atol(size));
    std::printf("frames %zu\n", room.frames[0].size());
    for (int kind = 0; kind < 2; ++kind)
        for (Side side : {kOurs, kPlain, kBullet}) {
            runFrames(room, kind, side);  // warm, uncounted
            CALLGRIND_START_INSTRUMENTATION;
            CALLGRIND_ZERO_STATS;
            runFrames(room, kind, side);
            CALLGRIND_DUMP_STATS_AT(side == kOurs ? "ours" : side == kPlain ? "plain" : "bullet");
            CALLGRIND_STOP_INSTRUMENTATION;
        }
    return 0;
}

void benchDenseCollision() {
    for (int density : kDensities) {
        std::unique_ptr<Room> rooms[3];
        for (int s = 0; s < 3; ++s) {
            rooms[s] = std::make_unique<Room>();
            prepare(*rooms[s], density, kSizes[s]);
        }
        for (int rep = 0; rep < kRepetitions; ++rep)
            for (int i = 0; i < 3; ++i) {
                const int s = rep % 2 == 0 ? i : 2 - i;
                for (int kind = 0; kind < 2; ++kind) measure(*rooms[s], kind);
            }
        const std::string base = "collision.dense" + std::to_string(density);
        double frame[3][2];
        for (int s = 0; s < 3; ++s) {
            Room& room = *rooms[s];
            const std::string name = base + "." + kSizeNames[s];
            figure(name + ".triangles", static_cast<double>(room.triangles), "triangles");
            figure(name + ".index_build", room.indexBuild, "s");
            for (int kind = 0; kind < 2; ++kind) {
                const std::string k = name + "." + kKinds[kind];
                frame[s][kind] = median(room.ours[kind]);
                const double theirs = median(room.bulletTimes[kind]);
                figure(k + ".candidates", room.candidates[kind], "triangles/frame");
                figure(k + ".frame", frame[s][kind] * 1e6, "us");
                figure(k + ".frame_plain_route", median(room.plain[kind]) * 1e6, "us");
                figure(k + ".bullet_sweep", theirs * 1e6, "us");
                ratio(k + ".frame", "bullet", frame[s][kind], theirs);
                ratio(k + ".frame_plain_route", "bullet", median(room.plain[kind]), theirs);
            }
        }
        for (int kind = 0; kind < 2; ++kind)
            figure(base + "." + kKinds[kind] + ".frame_growth_2m_over_10k", frame[2][kind] / frame[0][kind], "x");
    }
}

}  // namespace bench
