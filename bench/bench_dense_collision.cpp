// Collision per frame in dense rooms: three densities of the floor under the
// viewer (about 5, 50 and 500 faces in the gathering sphere) at three room
// sizes (about 10 k, 200 k and 2 M triangles), walking and hovering frames,
// each frame's collision exactly as the program runs it (and by the plain
// route, for comparison), against one Bullet
// convexSweepTest of the same sphere along the same motion through a
// btBvhTriangleMeshShape of the same triangles.
//
// Then rooms of the same floor area whose floor alone is cut finely and is
// locally almost flat, with a sphere in the air a little above it (the
// frames of a fall or a jump): there a swept box clear of the floor's thin
// faces is rejected whole, and the faces near the sphere grow with the size.
//
// The sizes of one density are measured in turn within every repetition,
// in alternating order, so that no size alone pays for the first run.
#include <valgrind/callgrind.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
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
// The nearly flat floor's frames are one kind, named so; "flat" as the
// density of the counting child.
constexpr const char* kFlatKind = "falling";
constexpr const char* kFlat = "flat";

struct Room {
    Model model;
    CollisionIndex index;
    denseroom::Layout layout;
    long triangles = 0;
    double indexBuild = 0.0;
    int kinds = 2;
    std::vector<denseroom::Frame> frames[2];  // walking, hovering; or the nearly flat floor's alone
    std::vector<std::unique_ptr<btSphereShape>> spheres[2];
    BulletWorld bullet;
    double candidates[2] = {0, 0};
    std::vector<double> ours[2], plain[2], bulletTimes[2];
    FrameCollision fast;
};

// The program's frame: collideViewer with the frame's ground state, by the
// fast route (as the program runs it) or the plain one.
Vec3 ourFrame(Room& room, const denseroom::Frame& f, std::vector<CollisionTriangle>& candidates, FrameCollision* fast) {
    ViewerCollision settings;
    settings.radius = f.radius;
    PhysicsState state;
    state.onGround = f.onGround;
    state.jumping = f.jumping;
    Vec3 position = f.destination;
    collideViewer(settings, room.model, room.index, candidates, state, position, f.start, fast);
    return position;
}

// density 0: the nearly flat floor.
void prepare(Room& room, int density, long size) {
    if (density > 0) {
        denseroom::RoomPlan plan;
        plan.triangles = size;
        plan.density = density;
        room.triangles = denseroom::buildRoom(room.model, plan, room.layout);
    } else {
        room.triangles = denseroom::buildFlatFloor(room.model, size);
    }
    room.indexBuild = medianSeconds([&] { room.index.build(room.model); }, size > 1000000 ? 3 : kRepetitions);
    if (density > 0) {
        room.frames[0] = denseroom::walkingFrames(room.model, room.index, room.layout, kFramesPerKind, 11);
        room.frames[1] = denseroom::hoveringFrames(room.model, room.index, room.layout, kFramesPerKind, 12);
    } else {
        room.kinds = 1;
        room.frames[0] = denseroom::flatFloorFrames(room.model, room.index, kFramesPerKind, 13);
    }
    std::vector<CollisionTriangle> candidates;
    for (int k = 0; k < room.kinds; ++k) {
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
// Bullet, then hovering (density "flat": its one kind). Printed as "frames
// N" first.
int childDenseCounts(const char* density, const char* size) {
    Room room;
    prepare(room, std::strcmp(density, kFlat) == 0 ? 0 : std::atoi(density), std::atol(size));
    std::printf("frames %zu\n", room.frames[0].size());
    for (int kind = 0; kind < room.kinds; ++kind)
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

namespace {

// The instructions a frame of each kind and side in the smallest room of
// one density ("flat": the nearly flat floor), counted by callgrind in a
// child (childDenseCounts); figures under `base`.
void countInstructions(const std::string& directory, const std::string& density, const std::string& base, int kinds) {
    const std::string valgrind = findOnPath("valgrind");
    if (valgrind.empty()) {
        note(base + ": valgrind not found, no instruction counts");
        return;
    }
    const std::string out = directory + "/callgrind.dense." + density;
    const ChildRun run =
        runChild({valgrind, "-q", "--tool=callgrind", "--instr-atstart=no", "--callgrind-out-file=" + out, selfPath(),
                  "--child-dense-counts", density, std::to_string(kSizes[0])});
    const double frames = field(run.output, "frames");
    if (!run.ok || !(frames > 0)) {
        note(base + ": the counting child failed");
        return;
    }
    // One dump a kind and side, numbered in the order the child makes them.
    std::vector<double> counts;
    for (int dump = 1; dump <= 3 * kinds; ++dump) {
        std::ifstream file(out + "." + std::to_string(dump));
        std::string line;
        double n = NAN;
        while (std::getline(file, line))
            if (line.rfind("summary:", 0) == 0 || line.rfind("totals:", 0) == 0) {
                n = std::strtod(line.c_str() + line.find(':') + 1, nullptr);
                break;
            }
        counts.push_back(n / frames);
    }
    for (int kind = 0; kind < kinds; ++kind) {
        const std::string k = base + "." + kSizeNames[0] + "." + (kinds == 2 ? kKinds[kind] : kFlatKind);
        const double ours = counts[3 * kind], plainRoute = counts[3 * kind + 1], theirs = counts[3 * kind + 2];
        figure(k + ".instructions", ours, "instructions/frame");
        figure(k + ".instructions_plain_route", plainRoute, "instructions/frame");
        figure(k + ".bullet_instructions", theirs, "instructions/frame");
        ratio(k + ".instructions", "bullet", ours, theirs);
    }
}

// The rooms of one density (0: the nearly flat floor) at every size,
// measured in turn; figures under `base`.
void benchRooms(int density, const std::string& base) {
    std::unique_ptr<Room> rooms[3];
    for (int s = 0; s < 3; ++s) {
        rooms[s] = std::make_unique<Room>();
        prepare(*rooms[s], density, kSizes[s]);
    }
    const int kinds = rooms[0]->kinds;
    for (int rep = 0; rep < kRepetitions; ++rep)
        for (int i = 0; i < 3; ++i) {
            const int s = rep % 2 == 0 ? i : 2 - i;
            for (int kind = 0; kind < kinds; ++kind) measure(*rooms[s], kind);
        }
    double frame[3][2], theirs[3][2];
    auto kindName = [&](int kind) { return density > 0 ? kKinds[kind] : kFlatKind; };
    for (int s = 0; s < 3; ++s) {
        Room& room = *rooms[s];
        const std::string name = base + "." + kSizeNames[s];
        figure(name + ".triangles", static_cast<double>(room.triangles), "triangles");
        figure(name + ".index_build", room.indexBuild, "s");
        for (int kind = 0; kind < kinds; ++kind) {
            const std::string k = name + "." + kindName(kind);
            frame[s][kind] = median(room.ours[kind]);
            theirs[s][kind] = median(room.bulletTimes[kind]);
            figure(k + ".candidates", room.candidates[kind], "triangles/frame");
            figure(k + ".frame", frame[s][kind] * 1e6, "us");
            figure(k + ".frame_plain_route", median(room.plain[kind]) * 1e6, "us");
            figure(k + ".bullet_sweep", theirs[s][kind] * 1e6, "us");
            ratio(k + ".frame", "bullet", frame[s][kind], theirs[s][kind]);
            ratio(k + ".frame_plain_route", "bullet", median(room.plain[kind]), theirs[s][kind]);
        }
    }
    for (int kind = 0; kind < kinds; ++kind) {
        const std::string k = base + "." + kindName(kind);
        figure(k + ".frame_growth_2m_over_10k", frame[2][kind] / frame[0][kind], "x");
        figure(k + ".bullet_growth_2m_over_10k", theirs[2][kind] / theirs[0][kind], "x");
    }
}

}  // namespace

void benchDenseCollision(const std::string& directory) {
    for (int density : kDensities) {
        const std::string base = "collision.dense" + std::to_string(density);
        benchRooms(density, base);
        countInstructions(directory, std::to_string(density), base, 2);
    }
    benchFlatFloorCollision(directory);
}

void benchFlatFloorCollision(const std::string& directory) {
    const std::string base = std::string("collision.") + kFlat;
    benchRooms(0, base);
    countInstructions(directory, kFlat, base, 1);
}

}  // namespace bench
