// lumivar-roomgen: builds the room, makes its textures, packs and bakes its
// lightmaps and writes room.ase with every image into one folder.
//
//   lumivar-roomgen OUTPUT_DIR [--threads N] [--preview PREVIEW_DIR] [--light-objects] [--grain]
//
// Output bytes do not depend on the thread count. --preview also writes
// ray-cast views (base texture, lightmap, both) as BMP files for a look.
// --light-objects writes the lamps and the sun into room.ase as light
// objects too, for baking the room again with lumivar-bake. A missing OUTPUT_DIR is created before the bake; the bake shows its
// progress when stderr is a terminal.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "base/option_parser.h"
#include "room_export.h"
#include "baker.h"
#include "charts.h"
#include "preview.h"
#include "room.h"
#include "scene_triangles.h"
#include "textures.h"

using namespace roomgen;
using lightbake::Atlas;
using lightbake::BakeSettings;

namespace {

double secondsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

const char kUsage[] =
    "Usage: lumivar-roomgen OUTPUT_DIR [--threads N] [--preview DIR] [--light-objects] [--grain]\n"
    "   or: lumivar-roomgen --help | --version\n"
    "\n"
    "Builds the shipped room, makes its textures, packs and bakes its lightmaps\n"
    "and writes room.ase with every image into OUTPUT_DIR (created when\n"
    "missing). The bytes written do not depend on the number of threads.\n"
    "\n"
    "Options:\n"
    "  --threads N      threads of the bake (default: all)\n"
    "  --preview DIR    also write ray-cast views of the room (base texture,\n"
    "                   lightmap, both) and the lightmap atlases as BMP files\n"
    "  --light-objects  write the lamps and the sun into room.ase as light\n"
    "                   objects too, for baking the room again with lumivar-bake\n"
    "  --grain          bake a second time with other random numbers and print\n"
    "                   how much the two disagree (the sampling grain)\n"
    "  -h, --help       print this text and end\n"
    "  --version        print the version and end\n"
    "\n"
    "Exit status 0 when everything was written, 1 when something could not be,\n"
    "2 on a bad command line.\n";

int usage(const std::string& problem) { return cli::usageError("lumivar-roomgen", problem, kUsage); }

// Creates the folder (and its parents) when missing, so a minute's bake is
// not lost to a folder that cannot be written.
bool ensureFolder(const std::string& dir) {
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (std::filesystem::is_directory(dir)) return true;
    std::fprintf(stderr, "lumivar-roomgen: cannot create the folder %s: %s\n", dir.c_str(),
                 error ? error.message().c_str() : "a file of that name is in the way");
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> folders;
    std::string previewDir, threads;
    bool lightObjects = false, grain = false;
    CLI::App app;
    cli::prepare(app);
    // One line per option.
    app.add_option("--threads", threads);
    app.add_option("--preview", previewDir);
    app.add_flag("--light-objects", lightObjects);
    app.add_flag("--grain", grain);
    app.add_option("folder", folders);
    const cli::Parsed parsed = cli::parseOptions(app, argc, argv);
    int status = 0;
    if (cli::answered(parsed, "lumivar-roomgen", kUsage, status)) return status;
    if (folders.size() != 1) return usage(folders.empty() ? "no OUTPUT_DIR given" : "one OUTPUT_DIR at a time");
    const std::string outDir = folders.front();
    BakeSettings settings;
    // The room's own look, whatever the baker's defaults become: a floor of
    // ambient light, the fixed exposure its lamps were set for, and the
    // contact shadows of its bounce light alone.
    settings.ambient = {0.035f, 0.035f, 0.04f};
    settings.exposure = 1.1f;
    settings.aoStrength = 0.0f;
    settings.threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    if (app.count("--threads")) settings.threads = std::max(1, std::atoi(threads.c_str()));

    if (!ensureFolder(outDir) || (!previewDir.empty() && !ensureFolder(previewDir))) return 1;

    const auto t0 = std::chrono::steady_clock::now();
    Room room = buildRoom();
    const std::vector<BaseTexture> textures = makeTextures();
    const std::vector<Atlas> atlases = lightbake::packCharts(room).atlases;
    const SceneTriangles scene = lightbake::flattenScene(room);
    std::printf("room: %zu objects, %zu triangles, %zu lamps, %zu sky openings\n", room.objects.size(),
                scene.corners.size(), room.lamps.size(), room.portals.size());
    for (size_t i = 0; i < room.objects.size(); ++i) {
        size_t verts = 0, tris = 0;
        for (const Patch& p : room.patches)
            if (p.object == static_cast<int>(i)) {
                verts += p.verts.size();
                tris += p.tris.size();
            }
        std::printf("  %-12s %6zu vertices %6zu triangles  lightmap %4d x %-4d (%.1f texels/m)\n",
                    room.objects[i].name.c_str(), verts, tris, atlases[i].width, atlases[i].height,
                    atlases[i].texelsPerMetre);
    }

    const auto tBake = std::chrono::steady_clock::now();
    std::vector<Vec3> albedo;
    for (const ObjectLook& look : room.looks) albedo.push_back(textures[static_cast<size_t>(look.tex)].albedo);
    lightbake::Progress progress("lumivar-roomgen", false);
    settings.progress = &progress;
    const std::vector<Picture> lightmaps = lightbake::bakeLightmaps(room, scene, atlases, albedo, settings);
    std::printf("bake: %.1f s on %d threads\n", secondsSince(tBake), settings.threads);
    const std::vector<float> noise = lightbake::texelNoise(room, scene, atlases, lightmaps);
    std::printf("texel noise (8-bit levels from the 3 x 3 median):");
    for (size_t i = 0; i < noise.size(); ++i)
        if (!room.objects[i].emissive) std::printf(" %s %.2f", room.objects[i].name.c_str(), noise[i]);
    std::printf("\n");
    if (grain) {
        // A second bake that differs only in its random numbers: what the two
        // disagree on is the sampling grain, apart from the light's detail.
        BakeSettings other = settings;
        other.seed = 1;
        const std::vector<Picture> again = lightbake::bakeLightmaps(room, scene, atlases, albedo, other);
        const std::vector<float> spread = lightbake::texelGrain(room, scene, atlases, lightmaps, again);
        std::printf("sampling grain (8-bit levels, two seeds):");
        for (size_t i = 0; i < spread.size(); ++i)
            if (!room.objects[i].emissive) std::printf(" %s %.2f", room.objects[i].name.c_str(), spread[i]);
        std::printf("\n");
    }

    bool ok = true;
    for (const BaseTexture& t : textures) ok = writeTexture(outDir, t) && ok;
    const std::vector<LightmapFile> files = lightmapFiles(room);
    for (size_t i = 0; i < files.size(); ++i) {
        const std::string path = outDir + "/" + files[i].fileName;
        const bool bmp =
            files[i].fileName.size() > 4 && files[i].fileName.compare(files[i].fileName.size() - 4, 4, ".bmp") == 0;
        ok = (bmp ? writeBmp24(path, lightmaps[i]) : writeTga(path, lightmaps[i], false)) && ok;
    }
    ok = writeAse(outDir + "/room.ase", room, atlases, textures, files, lightObjects) && ok;
    if (!ok) {
        std::fprintf(stderr, "lumivar-roomgen: could not write into %s\n", outDir.c_str());
        return 1;
    }

    if (!previewDir.empty()) {
        const struct {
            PreviewMode mode;
            const char* suffix;
        } modes[] = {{PreviewMode::Both, ""}, {PreviewMode::BaseOnly, "_base"}, {PreviewMode::LightmapOnly, "_light"}};
        for (const PreviewView& v : previewViews())
            for (const auto& m : modes) {
                const Picture pic = renderPreview(room, scene, textures, lightmaps, v, m.mode, 640, 400);
                writeBmp24(previewDir + "/" + v.name + m.suffix + ".bmp", pic);
            }
        for (size_t i = 0; i < lightmaps.size(); ++i)
            writeBmp24(previewDir + "/atlas_" + room.objects[i].name + ".bmp", lightmaps[i]);
    }
    std::printf("done in %.1f s\n", secondsSince(t0));
    return 0;
}
