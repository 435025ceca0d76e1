// The bake: lumivar-bake on the shipped room's geometry with 2 threads, the
// figure a room author waits for. The room generator writes the room with its
// lamps and sun as light objects first (not timed), so the baker lights it
// from the scene alone, as it would any author's; --unwrap makes it chart the
// room itself rather than keep the generator's charts, at the texel the
// README's comparison with the shipped room uses.
//
// Then the bake's rays: the same rays of the shipped room traced through
// Embree and through the baker's own tree, one thread each, in rays per
// second. The rays are the bake's two kinds: gathering rays (closest hit,
// over the hemisphere of a texel's surface point) and shadow rays (any hit,
// from the point to each lamp in front of it).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <tuple>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_support.h"
#include "baker.h"
#include "benchmarks.h"
#include "random.h"
#include "room.h"

#ifndef LUMIVAR_BAKE
#define LUMIVAR_BAKE "lumivar-bake"
#endif
#ifndef LUMIVAR_ROOMGEN
#define LUMIVAR_ROOMGEN "lumivar-roomgen"
#endif

namespace bench {

namespace {

// Threads of the timed bake, and of the untimed scene writing before it,
// kept low on a shared machine.
const char* const kBakeThreads = "2";
const char* const kRoomgenThreads = "4";

// Every this many texels of each atlas gives rays: about 40 000 points.
constexpr int kTexelStep = 16;
constexpr int kGatherRays = 32;

struct Ray {
    Vec3 o, d;
    float tMax;
};

double raysPerSecond(const lightbake::Bvh& bvh, const std::vector<Ray>& rays, bool closest, long& hits) {
    const auto t0 = std::chrono::steady_clock::now();
    hits = 0;
    for (const Ray& r : rays) {
        lightbake::RayHit hit;
        hits += closest ? bvh.closestHit(r.o, r.d, r.tMax, hit) : bvh.occluded(r.o, r.d, r.tMax);
    }
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return static_cast<double>(rays.size()) / s;
}

void benchRays() {
    using namespace lightbake;
    roomgen::Room room = roomgen::buildRoom();
    const std::vector<Atlas> atlases = packCharts(room).atlases;
    SceneTriangles scene = flattenScene(room);
    std::vector<Ray> gather, shadow;
    for (size_t o = 0; o < room.objects.size(); ++o) {
        if (room.objects[o].emissive) continue;
        const std::vector<TexelSample> texels = coverTexels(room, scene, static_cast<int>(o), atlases[o]);
        for (size_t i = 0; i < texels.size(); i += kTexelStep) {
            const TexelSample& s = texels[i];
            const Vec3 p = s.pos + s.faceNormal * 1e-3f;
            const Vec3 t1 = perpendicular(s.normal), t2 = cross(s.normal, t1);
            Rng rng(static_cast<uint32_t>(i * 31 + o));
            for (int k = 0; k < kGatherRays; ++k) {
                const float r = std::sqrt(rng.uniform()), phi = 2.0f * kPi * rng.uniform();
                const Vec3 d = unitByReciprocal(t1 * (r * std::cos(phi)) + t2 * (r * std::sin(phi)) +
                                                s.normal * std::sqrt(std::max(0.0f, 1.0f - r * r)));
                gather.push_back({p, d, 1e4f});
            }
            for (const SphereLight& lamp : room.lamps) {
                const Vec3 l = lamp.centre - p;
                const float len = length(l);
                if (dot(l, s.normal) > 0.0f) shadow.push_back({p, l * (1.0f / len), len * 0.9999f});
            }
        }
    }
    const Bvh embree = scene.bvh;
    Bvh own;
    own.build(scene.corners, Tracer::own);
    for (const auto& [name, rays, closest] :
         {std::tuple<const char*, const std::vector<Ray>&, bool>{"closest_hit", gather, true},
          std::tuple<const char*, const std::vector<Ray>&, bool>{"shadow", shadow, false}}) {
        std::vector<double> e, m;
        long he = 0, hm = 0;
        for (int i = 0; i < kRepetitions; ++i) {
            e.push_back(raysPerSecond(embree, rays, closest, he));
            m.push_back(raysPerSecond(own, rays, closest, hm));
        }
        figure(std::string("rays.") + name + ".embree", median(e) / 1e6, "Mrays/s");
        figure(std::string("rays.") + name + ".own_tree", median(m) / 1e6, "Mrays/s");
        char line[200];
        std::snprintf(line, sizeof line,
                      "rays: %zu %s rays of the shipped room on one thread, hits %ld (Embree) %ld (own tree)",
                      rays.size(), name, he, hm);
        note(line);
    }
}

}  // namespace

void benchBake(const std::string& directory) {
    const std::string roomDir = directory + "/room_with_lights";
    const std::string log = directory + "/bake.log";
    const ChildRun made =
        runChild({LUMIVAR_ROOMGEN, roomDir, "--light-objects", "--threads", kRoomgenThreads}, "", log);
    if (!made.ok) {
        note("bake: lumivar-roomgen failed: " + lastLine(log));
        return;
    }
    char line[160];
    std::snprintf(line, sizeof line,
                  "bake: the room with light objects written by lumivar-roomgen in %.1f s on %s threads", made.seconds,
                  kRoomgenThreads);
    note(line);

    std::vector<double> seconds;
    long peakKilobytes = 0;
    for (int i = 0; i < kRepetitions; ++i) {
        // A folder not there yet each time, so every repetition moves its
        // result into place as the first one did.
        const std::string out = directory + "/baked_" + std::to_string(i);
        const ChildRun run = runChild(
            {LUMIVAR_BAKE, roomDir + "/room.ase", out, "--unwrap", "--texel", "0.0625", "--threads", kBakeThreads}, "",
            log);
        if (!run.ok) {
            note("bake: lumivar-bake failed: " + lastLine(log));
            return;
        }
        seconds.push_back(run.seconds);
        peakKilobytes = std::max(peakKilobytes, run.peakKilobytes);
        std::error_code ignored;
        std::filesystem::remove_all(out, ignored);
    }
    figure("bake.shipped_room.threads_2", median(seconds), "s");
    note("bake: lumivar-bake --unwrap --texel 0.0625 --threads 2 on the shipped room, peak memory " +
         std::to_string(peakKilobytes / 1024) + " MB");
    benchRays();
}

}  // namespace bench
