// The bake against Cycles: the example room (or, asked for by name, the
// shipped room, whose reference alone takes Cycles a quarter of an hour)
// baked by lumivar-bake and by Blender's Cycles on the CPU, both on two
// threads pinned to the same two cores, into the same texels.
//
// lumivar-bake bakes first and writes glTF (its lightmap layout as
// TEXCOORD_1); the Blender script (cycles_bake.py) imports that, gives it
// the baker's lights and reflectances (written here from the scene layer,
// in the baker's units) and bakes diffuse light, direct and indirect, with
// as many bounces as the baker gathers, at a ladder of sample counts and at
// a high one, the reference. Each result's difference from the reference is
// taken after one fitted exposure factor, over the texels anyone can see
// (cycles_compare.h); the sample
// count at which Cycles' difference equals ours is found between the rungs
// (the difference falls as a power of the count), and Cycles' time there,
// between the rungs' times, is what our time is set against.
//
// Times: our whole run (reading, baking, writing); Cycles' bake operator
// alone, with Blender's start and the glTF import given apart.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bake_job.h"
#include "bench_support.h"
#include "benchmarks.h"
#include "cycles_compare.h"
#include "image/image.h"
#include "model/model.h"
#include "scenefile/scene_file.h"

#ifndef LUMIVAR_BAKE
#define LUMIVAR_BAKE "lumivar-bake"
#endif
#ifndef LUMIVAR_ROOMGEN
#define LUMIVAR_ROOMGEN "lumivar-roomgen"
#endif
#ifndef LUMIVAR_CYCLES_SCRIPT
#define LUMIVAR_CYCLES_SCRIPT "bench/cycles_bake.py"
#endif

namespace bench {

namespace {

const char* const kExample = "data/examples/lit_room/lit_room.ase";
const char* const kThreads = "2";
const char* const kCores = "0,1";
// The baker's two gathered bounces; Cycles is asked for as many.
const char* const kBounces = "2";
// The ladder and, last, the reference.
const std::vector<int> kSamples = {16, 64, 256, 1024};
// Our bake is short: a few runs give its median.
constexpr int kOurRuns = 3;

// Pinned to the benchmark's cores when taskset is there.
std::vector<std::string> pinned(std::vector<std::string> argv) {
    static const std::string taskset = findOnPath("taskset");
    if (!taskset.empty()) argv.insert(argv.begin(), {taskset, "-c", kCores});
    return argv;
}

// The script's LIGHTS.txt: the scene's lights as the baker takes them, and
// each object's reflectance as a factor on its base texture (the baker's
// albedo over the texture's mean) with its self-illumination.
bool writeLights(const std::string& scene, const std::string& path, std::string& error) {
    Model model;
    scenefile::SceneInfo info;
    if (!scenefile::readScene(scene.c_str(), scenefile::ReadOptions{}, model, info)) {
        error = model.lastError;
        return false;
    }
    const bake::Options defaults;
    const bool photometric = info.format == scenefile::Format::Gltf || info.format == scenefile::Format::Glb;
    const float unit = photometric ? 1.0f / (683.0f * 3.14159265f) : 1.0f;
    const float degrees = 3.14159265f / 180.0f;
    std::ofstream out(path);
    for (const scenefile::SceneLight& l : info.lights) {
        if (!l.on) continue;
        const Vec3 c{l.colour.x * l.intensity * unit, l.colour.y * l.intensity * unit, l.colour.z * l.intensity * unit};
        const Vec3& p = l.position;
        const Vec3& d = l.direction;
        char line[400];
        if (l.kind == scenefile::SceneLight::Kind::Point) {
            std::snprintf(line, sizeof line, "lamp %g %g %g %g %g %g %g", p.x, p.y, p.z, c.x, c.y, c.z,
                          defaults.lightRadius);
        } else if (l.kind == scenefile::SceneLight::Kind::Spot) {
            const float falloff = std::max(l.falloffDegrees, l.hotspotDegrees + 0.5f);
            std::snprintf(line, sizeof line, "spot %g %g %g %g %g %g %g %g %g %g %g %g", p.x, p.y, p.z, c.x, c.y, c.z,
                          defaults.lightRadius, d.x, d.y, d.z, std::cos(0.5f * l.hotspotDegrees * degrees),
                          std::cos(0.5f * falloff * degrees));
        } else if (l.kind == scenefile::SceneLight::Kind::Directional) {
            std::snprintf(line, sizeof line, "sun %g %g %g %g %g %g %g", d.x, d.y, d.z, c.x, c.y, c.z,
                          lightbake::Sun{}.angularRadius);
        } else {
            continue;
        }
        out << line << "\n";
    }
    const std::vector<Vec3> albedo = bake::objectAlbedo(model);
    for (size_t i = 0; i < model.objects.size(); ++i) {
        const Material* m = bake::baseMaterial(model, model.objects[i]);
        Vec3 texture(1, 1, 1);
        const bool textured = m && m->textureIndex >= 0 &&
                              m->textureIndex < static_cast<int>(model.textureNames.size()) &&
                              bake::meanOfImage(model.textureNames[m->textureIndex], texture);
        double mean[3] = {texture.x, texture.y, texture.z};
        if (!textured && m)
            for (int k = 0; k < 3; ++k) mean[k] = m->diffuse[k];
        const double a[3] = {albedo[i].x, albedo[i].y, albedo[i].z};
        char line[400];
        std::snprintf(line, sizeof line, "object %s %g %g %g %g", model.objects[i].name,
                      mean[0] > 0 ? a[0] / mean[0] : 0.0, mean[1] > 0 ? a[1] / mean[1] : 0.0,
                      mean[2] > 0 ? a[2] / mean[2] : 0.0, m ? m->selfIllum : 0.0f);
        out << line << "\n";
    }
    return static_cast<bool>(out);
}

struct Rung {
    int samples = 0;
    double seconds = 0.0;
    Difference difference;
};

// The sample count between the rungs whose difference is `target`, and
// Cycles' time there. Below the first rung: the first; above the last: the
// last two rungs' slope carried on. `where` says which.
void matching(const std::vector<Rung>& rungs, double target, double& samples, double& seconds, std::string& where) {
    where = "between the rungs";
    if (target >= rungs.front().difference.percent) {
        samples = rungs.front().samples;
        seconds = rungs.front().seconds;
        where = "at or below the lowest rung (Cycles' time there is an upper bound)";
        return;
    }
    size_t i = 1;
    while (i + 1 < rungs.size() && rungs[i].difference.percent > target) ++i;
    const Rung &a = rungs[i - 1], &b = rungs[i];
    if (b.difference.percent > target) where = "beyond the highest rung (extrapolated)";
    const double slope =
        std::log(b.difference.percent / a.difference.percent) / std::log(static_cast<double>(b.samples) / a.samples);
    samples = a.samples * std::exp(std::log(target / a.difference.percent) / slope);
    const double f = (samples - a.samples) / (b.samples - a.samples);
    seconds = a.seconds + f * (b.seconds - a.seconds);
}

}  // namespace

void benchCycles(const std::string& directory, bool shippedRoom) {
    const std::string blender = findOnPath("blender");
    if (blender.empty()) {
        note("cycles: no blender on PATH: skipped");
        return;
    }
    const std::string log = directory + "/cycles.log";
    // The shipped room as the bake section bakes it: written with its lights
    // as light objects (not timed), charted by the baker at its texel.
    std::string scene = kExample, name = "lit_room", label = "the example room";
    std::vector<std::string> bakeOptions = {"--format", "gltf", "--threads", kThreads};
    if (shippedRoom) {
        const std::string roomDir = directory + "/cycles_room";
        if (!runChild({LUMIVAR_ROOMGEN, roomDir, "--light-objects", "--threads", "4"}, "", log).ok) {
            note("cycles: lumivar-roomgen failed: " + lastLine(log));
            return;
        }
        scene = roomDir + "/room.ase";
        name = "room";
        label = "the shipped room";
        bakeOptions.insert(bakeOptions.begin(), {"--unwrap", "--texel", "0.0625"});
    }
    const std::string ours = directory + "/cycles_ours";
    std::vector<double> seconds;
    for (int i = 0; i < kOurRuns; ++i) {
        std::error_code ignored;
        std::filesystem::remove_all(ours, ignored);
        std::vector<std::string> argv = {LUMIVAR_BAKE, scene, ours};
        argv.insert(argv.end(), bakeOptions.begin(), bakeOptions.end());
        const ChildRun run = runChild(pinned(argv), "", log);
        if (!run.ok) {
            note("cycles: lumivar-bake failed: " + lastLine(log));
            return;
        }
        seconds.push_back(run.seconds);
    }
    const double ourSeconds = median(seconds);

    const std::string lights = directory + "/cycles_lights.txt";
    std::string error;
    if (!writeLights(scene, lights, error)) {
        note("cycles: " + error);
        return;
    }
    const std::string raws = directory + "/cycles_bakes";
    std::filesystem::create_directories(raws);
    std::string counts;
    for (int n : kSamples) counts += (counts.empty() ? "" : ",") + std::to_string(n);
    const ChildRun run = runChild(pinned({blender, "-b", "--factory-startup", "-P", LUMIVAR_CYCLES_SCRIPT, "--",
                                          ours + "/" + name + ".gltf", lights, raws, kThreads, kBounces, counts}),
                                  "", log);
    if (!run.ok) {
        note("cycles: blender failed: " + lastLine(log));
        return;
    }

    // The script's lines: the import's time, the targets, each bake's time.
    struct Target {
        std::string name, lightmap;
        int width = 0, height = 0;
    };
    std::vector<Target> targets;
    std::map<int, double> bakeSeconds;
    double importSeconds = 0.0;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream f(line);
        std::string tag, what;
        if (!(f >> tag >> what) || tag != "cycles-bench:") continue;
        if (what == "object") {
            Target t;
            f >> t.name >> t.width >> t.height >> t.lightmap;
            targets.push_back(t);
        } else if (what == "samples") {
            int n = 0;
            std::string word;
            double s = 0.0;
            f >> n >> word >> s;
            bakeSeconds[n] = s;
        } else if (what == "import") {
            std::string word;
            f >> word >> importSeconds;
        }
    }
    double bakingSeconds = 0.0;
    for (const auto& [n, s] : bakeSeconds) bakingSeconds += s;

    auto cyclesMaps = [&](const std::string& bake, std::vector<LinearMap>& maps) {
        maps.assign(targets.size(), {});
        for (size_t o = 0; o < targets.size(); ++o)
            if (!readCyclesMap(raws + "/" + targets[o].name + "." + bake + ".raw", targets[o].width, targets[o].height,
                               maps[o]))
                return false;
        return true;
    };
    std::vector<LinearMap> reference, mine(targets.size());
    for (size_t o = 0; o < targets.size(); ++o)
        if (!readOurMap(targets[o].lightmap, mine[o])) {
            note("cycles: cannot read " + targets[o].lightmap);
            return;
        }
    const int referenceSamples = kSamples.back();
    std::vector<LinearMap> seen;
    if (targets.empty() || bakeSeconds.size() != kSamples.size() ||
        !cyclesMaps(std::to_string(referenceSamples), reference) || !cyclesMaps("seen", seen)) {
        note("cycles: the Blender script gave no complete result");
        return;
    }
    for (size_t o = 0; o < targets.size(); ++o) dropHidden(reference[o], seen[o]);
    std::vector<Rung> rungs;
    for (size_t i = 0; i + 1 < kSamples.size(); ++i) {
        Rung r;
        r.samples = kSamples[i];
        r.seconds = bakeSeconds[r.samples];
        std::vector<LinearMap> maps;
        if (!cyclesMaps(std::to_string(r.samples), maps)) {
            note("cycles: the Blender script gave no complete result");
            return;
        }
        r.difference = differenceFrom(maps, reference);
        rungs.push_back(r);
    }
    const Difference mineDifference = differenceFrom(mine, reference);

    char line[300];
    std::snprintf(
        line, sizeof line,
        "cycles: %s, %lld texels seen; Blender's start, import, visibility bake and writing %.1f s (import %.2f s), "
        "not counted",
        label.c_str(), static_cast<long long>(reference.empty() ? 0 : mineDifference.texels),
        run.seconds - bakingSeconds, importSeconds);
    note(line);
    const std::string prefix = "cycles." + name + ".";
    figure(prefix + "ours.seconds", ourSeconds, "s");
    figure(prefix + "ours.difference", mineDifference.percent, "%");
    for (const Rung& r : rungs) {
        figure(prefix + "samples_" + std::to_string(r.samples) + ".seconds", r.seconds, "s");
        figure(prefix + "samples_" + std::to_string(r.samples) + ".difference", r.difference.percent, "%");
    }
    figure(prefix + "reference_samples_" + std::to_string(referenceSamples) + ".seconds", bakeSeconds[referenceSamples],
           "s");
    double samples = 0.0, cyclesSeconds = 0.0;
    std::string where;
    matching(rungs, mineDifference.percent, samples, cyclesSeconds, where);
    figure(prefix + "matching_samples", samples, "samples");
    figure(prefix + "cycles_at_matching.seconds", cyclesSeconds, "s");
    ratio(prefix + "time_at_matching_difference", "cycles", ourSeconds, cyclesSeconds);
    std::string perObject = "cycles: our difference per object (each with its own exposure):";
    for (size_t o = 0; o < targets.size(); ++o) {
        const Difference d = differenceFrom({mine[o]}, {reference[o]});
        char part[160];
        std::snprintf(part, sizeof part, "%s %s %.1f %%", o ? "," : "", targets[o].name.c_str(), d.percent);
        perObject += part;
    }
    note(perObject);
    std::snprintf(line, sizeof line,
                  "cycles: difference = RMS after one fitted exposure, over the mean of the %d-sample reference; "
                  "our fitted exposure %.3f; the matching count lies %s",
                  referenceSamples, mineDifference.scale, where.c_str());
    note(line);
}

}  // namespace bench
