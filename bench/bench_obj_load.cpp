// OBJ loading: our reader (read, preparation and bounds, textures left
// out) against tinyobjloader 2.0 and assimp 5.2 on the same files; time and
// peak memory, each loader in a child process of its own, on two cores
// (taskset -c 0,1, when taskset is there) and unpinned.
//
// The scenes: generated here as Blender's OBJ exporter writes a scene (one
// object per mesh, positions, unique normals and texture coordinates, quads
// "v/vt/vn", a usemtl per object, a library with textures), of 200 k and
// 2 M triangles; a scene of about 1 M triangles that Blender itself writes
// at bench time (obj_blender_scene.py), when blender is on the PATH; and
// the small room Blender wrote for the tests.
//
// Goal: at most 0.5 of the faster peer's time, and at most 0.5 of that
// peer's peak memory.
#include <assimp/cimport.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <tiny_obj_loader.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench_support.h"
#include "benchmarks.h"
#include "model/model.h"
#include "scenefile/scene_file.h"

namespace bench {

namespace {

// Relative to the working directory, as is the path of the Blender script below, so the benchmark
// must start in the repository root.
const char kFixture[] = "tests/scenefile/fixtures/blender_room/room.obj";
// Also the loader names passed to the child: childObjLoad compares against "tinyobjloader" and
// takes a name it does not know for assimp, so renaming an entry means changing both places.
const char* const kPeers[] = {"tinyobjloader", "assimp"};

// Appends a number as the exporter writes it ("%.6f" or "%.4f").
void put(std::string& out, float value, int decimals) {
    char text[32];
    // snprintf returns the length the whole text needs, and append reads that many characters, so
    // values must fit in 31 characters. The coordinates written here reach about 100
    // ("100.000000").
    const int n = std::snprintf(text, sizeof text, decimals == 6 ? "%.6f" : "%.4f", value);
    out.append(text, size_t(n));
}

// A rolling terrain of `quads` x `quads` quads per object, objects side by
// side, until `triangles` triangles are written.
bool writeScene(const std::string& path, long triangles) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    // Drops four characters, so the path has to end in an extension of that length, such as
    // ".obj".
    const std::string library = path.substr(0, path.size() - 4) + ".mtl";
    if (std::FILE* m = std::fopen(library.c_str(), "wb")) {
        for (int i = 0; i < 4; ++i)
            std::fprintf(m,
                         "newmtl Material.%03d\nNs 250.000000\nKa 1.000000 1.000000 1.000000\n"
                         "Kd 0.800000 0.800000 0.800000\nKs 0.500000 0.500000 0.500000\nKe 0.000000 0.000000 0.000000\n"
                         "Ni 1.450000\nd 1.000000\nillum 2\nmap_Kd texture%d.png\n\n",
                         i, i);
        std::fclose(m);
    }
    // The library is named without its folder, since it lies beside the OBJ file. With no slash,
    // npos + 1 wraps to 0 and the whole name is kept.
    const size_t slash = library.find_last_of('/');
    std::fprintf(f, "# Blender 3.4.1\n# www.blender.org\nmtllib %s\n", library.substr(slash + 1).c_str());
    const int quads = 100;
    const int side = quads + 1;
    long written = 0, base = 0;
    std::string out;
    // One object holds 100 x 100 quads, or 20,000 triangles, so 200,000 triangles take 10 objects
    // and 2,000,000 take 100. They stand ten to a row: object 13 starts at x 30, z 10.
    for (int object = 0; written < triangles; ++object) {
        out.clear();
        out += "o Terrain.";
        out += std::to_string(object);
        out += '\n';
        const float ox = float(object % 10) * 10.0f, oz = float(object / 10) * 10.0f;
        // A formula rather than a table, so the normals can ask for heights one step outside the
        // grid. The object's offset shifts the waves, so neighbours along a row differ in shape.
        auto height = [&](int i, int j) { return 0.3f * std::sin(0.21f * (i + ox)) * std::cos(0.17f * (j + oz)); };
        for (int j = 0; j < side; ++j)
            for (int i = 0; i < side; ++i) {
                out += "v ";
                put(out, ox + i * 0.1f, 6), out += ' ';
                put(out, height(i, j), 6), out += ' ';
                put(out, oz + j * 0.1f, 6), out += '\n';
            }
        for (int j = 0; j < side; ++j)
            for (int i = 0; i < side; ++i) {
                // Central differences span two grid steps of 0.1, so the unscaled normal is (-dx,
                // 0.2, -dz) and 0.04 is 0.2 squared. Level ground gives len 0.2 and the normal (0,
                // 1, 0).
                const float dx = height(i + 1, j) - height(i - 1, j), dz = height(i, j + 1) - height(i, j - 1);
                const float len = std::sqrt(dx * dx + 0.04f + dz * dz);
                out += "vn ";
                put(out, -dx / len, 4), out += ' ';
                put(out, 0.2f / len, 4), out += ' ';
                put(out, -dz / len, 4), out += '\n';
            }
        for (int j = 0; j < side; ++j)
            for (int i = 0; i < side; ++i) {
                out += "vt ";
                put(out, i / float(quads), 6), out += ' ';
                put(out, j / float(quads), 6), out += '\n';
            }
        // Together with the digit that follows, this must spell a name from the library: object 5
        // uses Material.001.
        out += "s 1\nusemtl Material.00";
        out += char('0' + object % 4);
        out += '\n';
        // Both loops test the count, so the last object may stop partway through its grid. A quad
        // adds two triangles, so an odd target is passed by one.
        for (int j = 0; j < quads && written < triangles; ++j)
            for (int i = 0; i < quads && written < triangles; ++i) {
                // OBJ indices start at 1 and run on through the whole file, hence base. The first
                // quad of object 0 is 1, 2, 103, 102; that of object 1 starts at 10202. One number
                // serves position, texture coordinate and normal, because all three are written in
                // the same grid order.
                const long a = base + j * side + i + 1, b = a + 1, c = a + side + 1, d = a + side;
                out += "f ";
                for (long k : {a, b, c, d}) {
                    const std::string n = std::to_string(k);
                    out += n, out += '/', out += n, out += '/', out += n, out += ' ';
                }
                out.back() = '\n';
                written += 2;
            }
        // Counts every vertex of the grid, 101 x 101 = 10201, even where the faces stopped early,
        // since the vertices were all written.
        base += long(side) * side;
        std::fwrite(out.data(), 1, out.size(), f);
    }
    return std::fclose(f) == 0;
}

// One loader's samples, seconds and megabytes; equal positions come from the same run.
struct Figures {
    std::vector<double> time, memory;
};

// Runs the three loaders in turn within each repetition, so that a slow spell of the machine is
// shared between them. `prefix` is a command put before ours, such as taskset with its arguments.
// One failed run drops the whole label, before any of its figures is printed.
void compare(const std::string& label, const std::string& path, const std::vector<std::string>& prefix) {
    Figures ours, peers[2];
    for (int i = 0; i < kRepetitions; ++i) {
        for (int who = -1; who < 2; ++who) {
            std::vector<std::string> argv = prefix;
            argv.insert(argv.end(), {selfPath(), "--child-obj-load", who < 0 ? "ours" : kPeers[who], path});
            const ChildRun run = runChild(argv);
            // The child's own timing of the load call, so process start-up and the freeing of the
            // scene stay out of it.
            const double seconds = field(run.output, "seconds");
            if (!run.ok || std::isnan(seconds)) {
                note("obj." + label + ": the " + (who < 0 ? std::string("ours") : kPeers[who]) + " loader failed");
                return;
            }
            Figures& into = who < 0 ? ours : peers[who];
            into.time.push_back(seconds);
            into.memory.push_back(run.peakKilobytes / 1024.0);
        }
    }
    const std::string name = "obj." + label;
    const double t = median(ours.time), m = median(ours.memory);
    figure(name + ".time", t, "s");
    figure(name + ".peak_memory", m, "MB");
    // Time alone picks the peer for the goal, and a tie keeps the first. Its memory is then the
    // one compared, even if the other peer used less.
    int faster = 0;
    for (int p = 0; p < 2; ++p) {
        figure(name + "." + kPeers[p] + "_time", median(peers[p].time), "s");
        figure(name + "." + kPeers[p] + "_peak_memory", median(peers[p].memory), "MB");
        ratio(name + ".time", kPeers[p], t, median(peers[p].time));
        ratio(name + ".peak_memory", kPeers[p], m, median(peers[p].memory));
        if (median(peers[p].time) < median(peers[faster].time)) faster = p;
    }
    // With ours at 0.6 s and 300 MB and the faster peer at 1.5 s and 500 MB, this gives x0.40,
    // met, and x0.60, not met.
    const double timeRatio = t / median(peers[faster].time), memoryRatio = m / median(peers[faster].memory);
    char line[240];
    std::snprintf(line, sizeof line,
                  "obj.%s: against the faster peer (%s): time x%.2f (goal 0.5: %s), peak memory x%.2f (goal 0.5: %s)",
                  label.c_str(), kPeers[faster], timeRatio, timeRatio <= 0.5 ? "met" : "not met", memoryRatio,
                  memoryRatio <= 0.5 ? "met" : "not met");
    note(line);
}

// The peak memory of a child that loads nothing: what every figure above
// holds before any loader runs.
void baseline() {
    std::vector<double> memory;
    for (int i = 0; i < kRepetitions; ++i) {
        // The "-" only fills the path's place; the "none" branch opens nothing.
        const ChildRun run = runChild({selfPath(), "--child-obj-load", "none", "-"});
        if (run.ok) memory.push_back(run.peakKilobytes / 1024.0);
    }
    if (!memory.empty()) figure("obj.baseline_peak_memory", median(memory), "MB");
}

}  // namespace

// Prepares all the scenes before the first measurement. A generated scene that cannot be written
// ends the benchmark, while a missing or failing Blender costs only its own scene.
void benchObjLoading(const std::string& directory) {
    struct Scene {
        const char* label;
        long triangles;
    };
    std::vector<std::pair<std::string, std::string>> scenes;
    for (const Scene& s : {Scene{"200k", 200000}, Scene{"2m", 2000000}}) {
        const std::string path = directory + "/terrain_" + s.label + ".obj";
        const double t0 = now();
        if (!writeScene(path, s.triangles)) {
            note(std::string("obj: could not write ") + path);
            return;
        }
        std::FILE* f = std::fopen(path.c_str(), "rb");
        std::fseek(f, 0, SEEK_END);
        char text[160];
        std::snprintf(text, sizeof text, "obj test scene %s: %ld triangles, %.1f MB, written in %.1f s", s.label,
                      s.triangles, std::ftell(f) / 1048576.0, now() - t0);
        std::fclose(f);
        note(text);
        scenes.push_back({s.label, path});
    }
    const std::string blender = findOnPath("blender");
    if (blender.empty()) {
        note("obj: no blender on the PATH: the scene it writes is left out");
    } else {
        const std::string path = directory + "/monkeys.obj";
        // Factory settings keep a user's start-up file and add-ons out of the scene. Blender
        // leaves what follows "--" to the script, here the output path.
        const ChildRun run = runChild(
            {blender, "-b", "--factory-startup", "-P", "bench/obj_blender_scene.py", "--", path}, "", "/dev/null");
        if (run.ok)
            scenes.push_back({"blender_monkeys", path});
        else
            note("obj: blender did not write its scene");
    }
    scenes.push_back({"blender_room", kFixture});

    baseline();
    const std::string taskset = findOnPath("taskset");
    for (const auto& s : scenes) {
        if (!taskset.empty()) compare(s.first + ".2cores", s.second, {taskset, "-c", "0,1"});
        compare(s.first + ".unpinned", s.second, {});
    }
}

// The child's side of compare: loads once, prints the timing and returns the exit status. A
// non-zero status makes runChild report the run as failed.
int childObjLoad(const char* who, const char* path) {
    long faces = 0;
    double t = 0;
    if (std::strcmp(who, "none") == 0) {
        // Nothing: the process's own memory.
    } else if (std::strcmp(who, "ours") == 0) {
        Model model;
        scenefile::SceneInfo info;
        const double t0 = now();
        const int ok = scenefile::readScene(path, scenefile::ReadOptions(), model, info);
        t = now() - t0;
        if (!ok) return 1;
        for (const GeomObject& o : model.objects) faces += o.mesh.faceCount;
    } else if (std::strcmp(who, "tinyobjloader") == 0) {
        tinyobj::attrib_t attrib;
        std::vector<tinyobj::shape_t> shapes;
        std::vector<tinyobj::material_t> materials;
        std::string warn, err;
        std::string base(path);
        // The folder with its trailing slash, where tinyobjloader looks for the material library.
        base = base.substr(0, base.find_last_of('/') + 1);
        const double t0 = now();
        // The last argument asks for triangulation, as the flag passed to assimp does, so both
        // peers do that work within their timed call.
        const bool ok = tinyobj::LoadObj(&attrib, &shapes, &materials, &warn, &err, path, base.c_str(), true);
        t = now() - t0;
        if (!ok) {
            std::fprintf(stderr, "tinyobjloader: %s\n", err.c_str());
            return 1;
        }
        for (const tinyobj::shape_t& s : shapes) faces += long(s.mesh.num_face_vertices.size());
    } else {
        // Prints its own seconds and faces lines, so it must return here and not reach the printf
        // below.
        return childAssimpLoad(path, aiProcess_Triangulate);
    }
    // compare finds the time by the word "seconds" and one space at the start of a line, so this
    // form must stay.
    std::printf("seconds %.6f\nfaces %ld\n", t, faces);
    return 0;
}

}  // namespace bench
