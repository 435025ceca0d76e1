// lumivar-bake: lightmaps for any scene the program reads.
//
//   lumivar-bake IN OUT_DIR [options]     (--help lists them)
//
// Reads the scene through the program's own scene layer (so what it
// refuses, the baker refuses, with the same reason; its lights too), keeps
// the ASCII export's lines to carry them over, charts and packs the
// objects' lightmaps, bakes them with the shared baker and writes the lit
// scene into OUT_DIR, whole or not at all. Exit status: 0 done, 1 bad input, 2 bad command line.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "base/option_parser.h"
#include "bake_job.h"
#include "model/model.h"
#include "scenefile/scene_file.h"

using namespace bake;

namespace {

int refuse(const std::string& why) {
    std::fprintf(stderr, "lumivar-bake: %s\n", why.c_str());
    return 1;
}

void quiet(const char*, const char*) {}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    Request request = Request::Bake;
    std::string error;
    if (!parseOptions(argc, argv, options, request, error)) {
        std::fprintf(stderr, "lumivar-bake: %s\n%s", error.c_str(), usageText());
        return cli::kUsageStatus;
    }
    if (request == Request::Help) {
        std::fputs(usageText(), stdout);
        return 0;
    }
    if (request == Request::Version) {
        std::printf("%s\n", cli::versionLine("lumivar-bake").c_str());
        return 0;
    }

    // The file itself first, so that a missing one is said as such whatever
    // reader its name would go to.
    if (FILE* f = std::fopen(options.input.c_str(), "rb"))
        std::fclose(f);
    else
        return refuse(options.input + ": cannot open the file: " + std::strerror(errno));
    setModelMessageBox(quiet);
    Model model;
    scenefile::SceneInfo info;
    scenefile::ReadOptions read;
    read.objUp = options.objUp;
    if (!scenefile::readScene(options.input.c_str(), read, model, info))
        return refuse("the scene reader refuses " + options.input + ": " + model.lastError);
    // A block that never closes leaves the scene's lights unread: baking
    // without them would light the scene otherwise than it says.
    for (const std::string& w : info.warnings)
        if (w.find("never closes") != std::string::npos) return refuse(w);
    // A texture the program cannot read would stop it at the baked scene.
    std::vector<std::string> textureNotes;
    const std::set<std::string> unusable = dropUnusableTextures(model, textureNotes);
    for (const std::string& n : textureNotes) std::fprintf(stderr, "lumivar-bake: %s\n", n.c_str());
    Writing writing = writingFor(options, info);
    // The ASCII export's text is read whatever is written: its blocks must
    // close, as the baker has always asked, and its lines are carried over.
    SceneText text;
    if (info.format == scenefile::Format::Ase) {
        if (!readSceneText(options.input, text, error)) return refuse(options.input + ": " + error);
        if (text.objects.size() != model.objects.size())
            return refuse(options.input + ": its objects could not be matched to the reader's");
    }
    long long faces = 0;
    for (const GeomObject& o : model.objects) faces += o.mesh.faces && o.mesh.vertices ? o.mesh.faceCount : 0;
    if (faces == 0) return refuse(options.input + " has no geometry: no object has faces");

    const auto t0 = std::chrono::steady_clock::now();
    lightbake::BakeScene scene;
    std::vector<ObjectCharts> charts;
    lightbake::PackResult packed;
    std::vector<std::string> notes;
    const size_t objects = model.objects.size();
    CornerNormals normals = givenNormals(model, info, info.format == scenefile::Format::Ase ? &text : nullptr);
    if (!packScene(model, normals, options, scene, charts, packed, notes, error)) return refuse(error);
    // Parts of an object have no text of their own to carry over.
    if (model.objects.size() != objects && writing == Writing::CarriedText) {
        writing = Writing::ModelAsAse;
        notes.push_back("the scene is written anew from what was read, its split objects as objects of their own");
    }
    const std::vector<Vec3> albedo = objectAlbedo(model);
    if (!addLights(info, model, options, albedo, scene, notes, error)) return refuse(options.input + ": " + error);
    for (const std::string& n : notes) std::fprintf(stderr, "lumivar-bake: %s\n", n.c_str());

    // Before the bake: an OUT_DIR that cannot take the result is said at once.
    OutputFolder folder;
    if (!folder.prepare(options, error)) return refuse(error);

    lightbake::SceneTriangles triangles = lightbake::flattenScene(scene);
    setBaseCoordinates(model, charts, scene, triangles);
    const std::vector<lightbake::AlbedoPicture> pictures = albedoPictures(model);
    lightbake::Progress progress("lumivar-bake", true);
    options.quality.progress = &progress;
    float exposure = 0.0f;
    options.quality.exposureUsed = &exposure;
    const std::vector<lightbake::Picture> lightmaps =
        lightbake::bakeLightmaps(scene, triangles, packed.atlases, albedo, options.quality, pictures);

    BakeFigures figures;
    figures.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    for (const lightbake::Atlas& a : packed.atlases) figures.texels += static_cast<long long>(a.width) * a.height;
    const lightbake::BakeSettings& q = options.quality;
    const long long perTexel = q.gatherFirst + q.gatherSecond +
                               static_cast<long long>(scene.lamps.size()) * q.lampSamples +
                               static_cast<long long>(scene.suns.size()) * q.sunSamples;
    figures.rays = figures.texels * perTexel;
    figures.noise = lightbake::texelNoise(scene, triangles, packed.atlases, lightmaps);
    figures.levels = lightbake::levelStats(scene, triangles, packed.atlases, lightmaps);
    figures.enclosedLamps = lightbake::enclosedLamps(scene, triangles);
    figures.exposure = exposure;
    figures.ambientLevel = lightbake::ambientLevel(options.quality.ambient, exposure);
    if (options.grain) {
        lightbake::BakeSettings other = options.quality;
        other.seed = options.quality.seed + 1;
        other.exposure = exposure;  // the same curve: only the grain differs
        other.exposureUsed = nullptr;
        const std::vector<lightbake::Picture> again =
            lightbake::bakeLightmaps(scene, triangles, packed.atlases, albedo, other, pictures);
        figures.grain = lightbake::texelGrain(scene, triangles, packed.atlases, lightmaps, again);
    }
    const std::string summary = qualitySummary(scene, figures);
    notes.clear();
    const bool ok = writing == Writing::CarriedText
                        ? writeOutput(folder, options, text, model, unusable, scene, charts, packed.atlases, lightmaps,
                                      figures, notes, error)
                        : writeModelOutput(folder, options, writing, info, model, scene, charts, packed.atlases,
                                           lightmaps, figures, notes, error);
    if (!ok) return refuse(error);
    for (const std::string& n : notes) std::fprintf(stderr, "lumivar-bake: %s\n", n.c_str());
    if (summary.rfind("looks right", 0) != 0) std::fprintf(stderr, "lumivar-bake: %s\n", summary.c_str());
    return 0;
}
