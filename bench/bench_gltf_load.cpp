// glTF loading: our reader with preparation (to the Model the program
// draws, textures left out) against tinygltf 2.7 and assimp 5.2 on the same
// files: generated scenes of about 200 k and 2 M triangles (.gltf with .bin,
// and the larger as .glb too), written here at run time, and the room
// Blender's exporter wrote (tests/scenefile/fixtures). Each loader runs in a
// child process of its own, kept to two cores (taskset -c 0,1, when taskset
// is there; ours then reads with the two threads it may use) and unpinned;
// peak memory is the child's maximum resident set less that of a child that
// loads nothing (the same program), so it is what the load itself costs.
//
// The goal: at most 0.5 of the faster peer's time and of its memory.
#include <assimp/cimport.h>
#include <assimp/scene.h>
// tinygltf compiled here, as its header asks of a user (Debian's shared
// build does not match its own header's layout); images are left to the
// callback below, so stb_image is not needed.
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#include <tiny_gltf.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <utility>
#include <vector>

#include "bench_support.h"
#include "benchmarks.h"
#include "model/model.h"
#include "scenefile/scene_file.h"

namespace bench {

namespace {

// ---- The generator: rooms of subdivided panels, as modellers export them ----

struct Blob {
    std::vector<unsigned char> bytes;
    std::vector<std::string> views, accessors;

    int add(const void* data, size_t size, const std::string& accessor) {
        while (bytes.size() % 4) bytes.push_back(0);
        views.push_back("{\"buffer\":0,\"byteOffset\":" + std::to_string(bytes.size()) +
                        ",\"byteLength\":" + std::to_string(size) + "}");
        const unsigned char* p = static_cast<const unsigned char*>(data);
        bytes.insert(bytes.end(), p, p + size);
        accessors.push_back("{\"bufferView\":" + std::to_string(views.size() - 1) + "," + accessor + "}");
        return static_cast<int>(accessors.size() - 1);
    }
};

std::string join(const std::vector<std::string>& items) {
    std::string s;
    for (size_t i = 0; i < items.size(); ++i) s += (i ? "," : "") + items[i];
    return s;
}

// One panel of n x n quads (2 n^2 triangles, (n + 1)^2 vertices): a gently
// curved surface with normals and two coordinate sets (base, lightmap).
std::string panel(Blob& blob, int n) {
    const int side = n + 1;
    std::vector<float> pos, nrm, uv0, uv1;
    float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i) {
            const float x = 4.0f * i / n, z = 4.0f * j / n;
            const float y = 0.05f * std::sin(x * 3.0f) * std::cos(z * 2.0f);
            const float p[3] = {x, y, z};
            for (int k = 0; k < 3; ++k) lo[k] = std::fmin(lo[k], p[k]), hi[k] = std::fmax(hi[k], p[k]);
            pos.insert(pos.end(), {x, y, z});
            const float dx = -0.15f * std::cos(x * 3.0f) * std::cos(z * 2.0f),
                        dz = 0.1f * std::sin(x * 3.0f) * std::sin(z * 2.0f);
            const float len = std::sqrt(dx * dx + 1 + dz * dz);
            nrm.insert(nrm.end(), {dx / len, 1 / len, dz / len});
            uv0.insert(uv0.end(), {x, z});
            uv1.insert(uv1.end(), {float(i) / n, float(j) / n});
        }
    const size_t vertices = static_cast<size_t>(side) * side;
    const std::string count = "\"count\":" + std::to_string(vertices);
    char bounds[160];
    std::snprintf(bounds, sizeof bounds, ",\"min\":[%g,%g,%g],\"max\":[%g,%g,%g]", lo[0], lo[1], lo[2], hi[0], hi[1],
                  hi[2]);
    const int p = blob.add(pos.data(), pos.size() * 4, "\"componentType\":5126,\"type\":\"VEC3\"," + count + bounds);
    const int nm = blob.add(nrm.data(), nrm.size() * 4, "\"componentType\":5126,\"type\":\"VEC3\"," + count);
    const int t0 = blob.add(uv0.data(), uv0.size() * 4, "\"componentType\":5126,\"type\":\"VEC2\"," + count);
    const int t1 = blob.add(uv1.data(), uv1.size() * 4, "\"componentType\":5126,\"type\":\"VEC2\"," + count);
    std::vector<uint32_t> idx;
    idx.reserve(static_cast<size_t>(n) * n * 6);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const uint32_t a = j * side + i, b = a + 1, c = a + side, d = c + 1;
            idx.insert(idx.end(), {a, c, b, b, c, d});
        }
    int ind;
    const std::string icount = "\"count\":" + std::to_string(idx.size());
    if (vertices <= 65536) {
        std::vector<uint16_t> small(idx.begin(), idx.end());
        ind = blob.add(small.data(), small.size() * 2, "\"componentType\":5123,\"type\":\"SCALAR\"," + icount);
    } else {
        ind = blob.add(idx.data(), idx.size() * 4, "\"componentType\":5125,\"type\":\"SCALAR\"," + icount);
    }
    return "{\"primitives\":[{\"attributes\":{\"POSITION\":" + std::to_string(p) + ",\"NORMAL\":" + std::to_string(nm) +
           ",\"TEXCOORD_0\":" + std::to_string(t0) + ",\"TEXCOORD_1\":" + std::to_string(t1) +
           "},\"indices\":" + std::to_string(ind) + ",\"material\":" + std::to_string(rand() % 4) + "}]}";
}

bool writeAll(const std::string& path, const void* data, size_t size) {
    std::ofstream f(path, std::ios::binary);
    f.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    return static_cast<bool>(f);
}

void put32(std::vector<unsigned char>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

// Panels of `small` (100 x 100 quads) and `large` (300 x 300: past the
// 65536-vertex limit, so split) kinds, each on a node of its own; `stem`.gltf
// with `stem`.bin, or `stem`.glb. Returns the triangle count.
long generate(const std::string& stem, int small, int large, bool glb) {
    srand(7);
    Blob blob;
    std::vector<std::string> meshes, nodes;
    for (int k = 0; k < small + large; ++k) {
        meshes.push_back(panel(blob, k < small ? 100 : 300));
        char node[200];
        std::snprintf(node, sizeof node,
                      "{\"name\":\"panel %d\",\"mesh\":%d,\"translation\":[%d,%d,%d],"
                      "\"rotation\":[0,%g,0,%g]}",
                      k, k, (k % 5) * 5, k / 25, ((k / 5) % 5) * 5, std::sin(0.1 * k), std::cos(0.1 * k));
        nodes.push_back(node);
    }
    std::string scene;
    for (size_t i = 0; i < nodes.size(); ++i) scene += (i ? "," : "") + std::to_string(i);
    std::string materials;
    for (int m = 0; m < 4; ++m)
        materials += std::string(m ? "," : "") + "{\"name\":\"m" + std::to_string(m) +
                     "\",\"pbrMetallicRoughness\":{\"baseColorFactor\":[0.8,0.7,0.6,1],\"metallicFactor\":0}}";
    const std::string name = stem.substr(stem.find_last_of('/') + 1);
    std::string json =
        "{\"asset\":{\"version\":\"2.0\",\"generator\":\"lumivar bench\"},\"scene\":0,\"scenes\":[{\"nodes\":[" +
        scene + "]}],\"nodes\":[" + join(nodes) + "],\"meshes\":[" + join(meshes) + "],\"materials\":[" + materials +
        "],\"buffers\":[{\"byteLength\":" + std::to_string(blob.bytes.size()) +
        (glb ? "" : ",\"uri\":\"" + name + ".bin\"") + "}],\"bufferViews\":[" + join(blob.views) + "],\"accessors\":[" +
        join(blob.accessors) + "]}";
    bool ok;
    if (glb) {
        while (json.size() % 4) json += ' ';
        while (blob.bytes.size() % 4) blob.bytes.push_back(0);
        std::vector<unsigned char> out;
        put32(out, 0x46546C67);
        put32(out, 2);
        put32(out, static_cast<uint32_t>(28 + json.size() + blob.bytes.size()));
        put32(out, static_cast<uint32_t>(json.size()));
        put32(out, 0x4E4F534A);
        out.insert(out.end(), json.begin(), json.end());
        put32(out, static_cast<uint32_t>(blob.bytes.size()));
        put32(out, 0x004E4942);
        out.insert(out.end(), blob.bytes.begin(), blob.bytes.end());
        ok = writeAll(stem + ".glb", out.data(), out.size());
    } else {
        ok = writeAll(stem + ".bin", blob.bytes.data(), blob.bytes.size()) &&
             writeAll(stem + ".gltf", json.data(), json.size());
    }
    return ok ? 2L * (small * 100L * 100L + large * 300L * 300L) : -1;
}

// ---- Measuring ----

struct Runs {
    std::vector<double> time, memory;
};

// `prefix`: what the child is run under (taskset and its cores), or nothing.
void compare(const std::string& label, const std::string& path, const std::vector<std::string>& prefix) {
    const char* const who[] = {"none", "ours", "tinygltf", "assimp"};
    Runs runs[4];
    for (int r = 0; r < kRepetitions; ++r)
        for (int w = 0; w < 4; ++w) {
            std::vector<std::string> argv = prefix;
            argv.insert(argv.end(), {selfPath(), "--child-gltf", who[w], path});
            const ChildRun run = runChild(argv);
            const double seconds = field(run.output, "seconds");
            if (!run.ok || std::isnan(seconds)) {
                note("gltf." + label + ": the " + who[w] + " loader failed");
                return;
            }
            runs[w].time.push_back(seconds);
            runs[w].memory.push_back(run.peakKilobytes / 1024.0);
        }
    const double baseline = median(runs[0].memory);
    double time[4], memory[4];
    for (int w = 1; w < 4; ++w) {
        time[w] = median(runs[w].time);
        memory[w] = std::fmax(0.0, median(runs[w].memory) - baseline);
    }
    const std::string name = "gltf." + label;
    figure(name + ".time", time[1], "s");
    figure(name + ".tinygltf_time", time[2], "s");
    figure(name + ".assimp_time", time[3], "s");
    ratio(name + ".time", "tinygltf", time[1], time[2]);
    ratio(name + ".time", "assimp", time[1], time[3]);
    figure(name + ".peak_memory", memory[1], "MB");
    figure(name + ".tinygltf_peak_memory", memory[2], "MB");
    figure(name + ".assimp_peak_memory", memory[3], "MB");
    ratio(name + ".peak_memory", "tinygltf", memory[1], memory[2]);
    ratio(name + ".peak_memory", "assimp", memory[1], memory[3]);
    const int faster = time[2] <= time[3] ? 2 : 3;
    const double t = time[1] / time[faster], m = memory[faster] > 0 ? memory[1] / memory[faster] : INFINITY;
    char line[200];
    std::snprintf(line, sizeof line, "%s: goal (0.5 of the faster peer, %s) %s: time %.2f, memory %.2f", name.c_str(),
                  who[faster], t <= 0.5 && m <= 0.5 ? "met" : "not met", t, m);
    note(line);
}

bool noImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
    return true;  // textures are left out, as on our side
}

}  // namespace

void benchGltfLoading(const std::string& directory) {
    const double t0 = now();
    const long medium = generate(directory + "/panels_200k", 10, 0, false);
    const long large = generate(directory + "/panels_2m", 10, 10, false);
    const long largeGlb = generate(directory + "/panels_2m", 10, 10, true);
    if (medium < 0 || large < 0 || largeGlb < 0) {
        note("gltf: the generated scenes could not be written");
        return;
    }
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f", now() - t0);
    note("gltf scenes: " + std::to_string(medium) + " and " + std::to_string(large) + " triangles, written in " +
         seconds + " s");
    const std::pair<const char*, std::string> scenes[] = {
        {"200k", directory + "/panels_200k.gltf"},
        {"2m", directory + "/panels_2m.gltf"},
        {"2m_glb", directory + "/panels_2m.glb"},
        {"blender_room", "tests/scenefile/fixtures/blender_room.glb"},
    };
    const std::string taskset = findOnPath("taskset");
    if (taskset.empty()) note("gltf: no taskset on the PATH: the two-core runs are left out");
    for (const auto& [label, path] : scenes) {
        if (!taskset.empty()) compare(std::string(label) + ".2cores", path, {taskset, "-c", "0,1"});
        compare(std::string(label) + ".unpinned", path, {});
    }
}

int childGltfLoad(const char* who, const char* path) {
    long faces = 0;
    double t = 0;
    if (std::strcmp(who, "none") == 0) {
        std::printf("seconds 0\nfaces 0\n");
        return 0;
    }
    if (std::strcmp(who, "ours") == 0) {
        Model model;
        scenefile::SceneInfo info;
        const double t0 = now();
        const int ok = scenefile::readScene(path, scenefile::ReadOptions{}, model, info);
        t = now() - t0;
        if (!ok) return 1;
        for (const GeomObject& o : model.objects) faces += o.mesh.faceCount;
    } else if (std::strcmp(who, "tinygltf") == 0) {
        tinygltf::TinyGLTF loader;
        loader.SetImageLoader(noImage, nullptr);
        tinygltf::Model model;
        std::string err, warn;
        const double t0 = now();
        const bool binary = std::strlen(path) > 4 && std::strcmp(path + std::strlen(path) - 4, ".glb") == 0;
        const bool ok = binary ? loader.LoadBinaryFromFile(&model, &err, &warn, path)
                               : loader.LoadASCIIFromFile(&model, &err, &warn, path);
        t = now() - t0;
        if (!ok) {
            std::fprintf(stderr, "tinygltf: %s\n", err.c_str());
            return 1;
        }
        for (const tinygltf::Mesh& m : model.meshes)
            for (const tinygltf::Primitive& p : m.primitives)
                if (p.indices >= 0) faces += static_cast<long>(model.accessors[p.indices].count / 3);
    } else {
        return childAssimpLoad(path, 0);
    }
    std::printf("seconds %.6f\nfaces %ld\n", t, faces);
    return 0;
}

}  // namespace bench
