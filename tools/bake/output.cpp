// The baked scene on disk: the input's text with lightmap coordinates and
// materials added, the lightmaps, the base textures it names beside itself,
// and the report. Everything is written into the OutputFolder and put in
// place only when all of it was written and the scene reads back as it should.
//
// Paths from the scene never leave that folder: a texture is copied only
// under a relative name without "..", the lightmaps take names of our own.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>

#include "model/model.h"
#include "output_local.h"
#include "scene_edit.h"

namespace bake {

namespace fs = std::filesystem;

// The scene's name made safe as the start of file names.
std::string stemOf(const std::string& input) {
    // Folder and extension go first: "maps/my room.v2.ase" gives "my_room.v2". Blanks must not
    // survive, since the report lists file names separated by blanks. The cast is needed because
    // isalnum is undefined for negative char values.
    std::string stem = fs::path(input).stem().string();
    for (char& c : stem)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.')) c = '_';
    // An empty stem becomes "scene", and ".hidden" becomes "scene.hidden", so no output name
    // starts with a dot.
    return stem.empty() || stem[0] == '.' ? "scene" + stem : stem;
}

// Returns false so that callers can report and leave in one statement. The reason comes from
// errno, which must be zeroed before the attempt, or an older failure would be named; at zero the
// reason is left out.
bool failWrite(std::string& error, const std::string& file) {
    error = "cannot write " + file + (errno ? std::string(": ") + std::strerror(errno) : std::string());
    return false;
}

// Clears errno for failWrite. Binary mode keeps the line ends of s as they are on every platform.
bool writeText(const fs::path& path, const std::string& s) {
    errno = 0;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(s.data(), 1, s.size(), f) == s.size();
    // fclose stands first so that it runs even after a short write. It can fail by itself, when
    // buffered bytes reach a full disk only then.
    return std::fclose(f) == 0 && ok;
}

// Entry i of charts and atlases must belong to object i of the scene, and both must be as long as
// its list of objects; only the noise figures may be fewer, and a missing one prints as 0.
std::string report(const Options& options, const std::set<std::string>& own, const lightbake::BakeScene& scene,
                   const std::vector<ObjectCharts>& charts, const std::vector<lightbake::Atlas>& atlases,
                   const BakeFigures& figures) {
    std::string r;
    // snprintf cuts a line at 511 characters, so a long object name shortens its line rather than
    // overrunning the buffer.
    char buf[512];
    auto add = [&](const std::string& s) { r += s + "\n"; };
    add("lumivar-bake report");
    add("scene: " + options.input);
    // A texel of 0.05 m prints as 0.0500 m and 20.0 texels per metre.
    std::snprintf(buf, sizeof buf, "texel: %.4f m (%.1f texels per metre)", options.texel, 1.0f / options.texel);
    add(buf);
    std::snprintf(buf, sizeof buf, "lights: %zu point and spot, %zu far, sky %s", scene.lamps.size(), scene.suns.size(),
                  scene.sky.x > 0.0f || scene.sky.y > 0.0f || scene.sky.z > 0.0f ? "on" : "off");
    add(buf);
    const lightbake::BakeSettings& q = options.quality;
    // The number is the exposure the bake used; the option serves only to say whether it was
    // given.
    std::snprintf(buf, sizeof buf, "exposure: %.3f (%s); ambient %.3f, %.3f, %.3f; contact shadows %.2f within %.2f m",
                  figures.exposure, q.exposure > 0.0f ? "given" : "automatic", q.ambient.x, q.ambient.y, q.ambient.z,
                  q.aoStrength, q.aoDistance);
    add(buf);
    std::snprintf(buf, sizeof buf, "objects: %zu", scene.objects.size());
    add(buf);
    for (size_t i = 0; i < scene.objects.size(); ++i) {
        // Emissive is tested first, so such an object is listed with a white map however its
        // charts came about.
        const char* kind = scene.objects[i].emissive ? "emissive, white map"
                           : charts[i].madeHere      ? "charts made"
                                                     : "the scene's own coordinates";
        std::snprintf(buf, sizeof buf, "  %-24s %5d charts  atlas %4d x %-4d  noise %4.2f%s  %s",
                      scene.objects[i].name.c_str(), charts[i].charts, atlases[i].width, atlases[i].height,
                      i < figures.noise.size() ? figures.noise[i] : 0.0f, objectQuality(figures, i).c_str(), kind);
        add(buf);
    }
    std::snprintf(buf, sizeof buf, "texels: %lld, rays: at most %lld", figures.texels, figures.rays);
    add(buf);
    add("noise: mean distance of a texel from the median of its 3 x 3 neighbours in its chart, in 8-bit levels");
    if (!figures.grain.empty())
        add("grain: the spread of a texel between two bakes with other random numbers (root of half the mean squared "
            "difference), in 8-bit levels");
    add("clipped, black: shares of texels whose brightest channel is 255, 0; levels: its 1st and 99th percentiles");
    add("summary: " + qualitySummary(scene, figures));
    std::snprintf(buf, sizeof buf, "bake: %.1f s on %d threads", figures.seconds, options.threads);
    add(buf);
    // Last, for the next bake into this folder: what of the folder is ours.
    std::string files = kOwnFilesLine;
    // The set is sorted, so the same files give the same line. Each name brings a blank after it,
    // and the last one is taken off below.
    for (const std::string& f : own) files += f + " ";
    files.pop_back();
    add(files);
    return r;
}

// The steps build on each other, and a failure in any of them returns before folder.place, while
// the new files are still only in the folder's temporary path.
bool writeOutput(OutputFolder& folder, const Options& options, const SceneText& text, const Model& model,
                 const std::set<std::string>& unusable, const lightbake::BakeScene& scene,
                 const std::vector<ObjectCharts>& charts, const std::vector<lightbake::Atlas>& atlases,
                 const std::vector<lightbake::Picture>& lightmaps, const BakeFigures& figures,
                 std::vector<std::string>& notes, std::string& error) {
    const std::string stem = stemOf(options.input);
    const fs::path temp = folder.path();
    const std::string sceneFile = stem + ".ase", reportFile = stem + "_bake.txt";

    SceneEdit edit(text, model, scene, charts, atlases, stem);
    // Kept apart from own, which also gains the scene and report names for the texture plan. The
    // report lists these pictures alone; the other two names go to folder.place.
    const std::set<std::string> pictures = edit.ownFiles();
    std::set<std::string> own = pictures;
    own.insert(sceneFile);
    own.insert(reportFile);
    TexturePlan textures;
    // Has to run before editLines, which needs the replaced and dropped textures found here.
    if (!planTextures(options, text, model, charts, own, unusable, textures, notes, error)) return false;
    edit.editLines(textures.replaced, textures.dropped);
    std::string ase;
    // The scene is built in memory first, so a failed edit leaves no half-written file.
    if (!edit.write(ase, error)) return false;
    if (!writeText(temp / sceneFile, ase)) return failWrite(error, sceneFile);
    // Reads back the file just written, so it must follow writeText; a mismatch stops the work
    // before any picture is written.
    if (!readsAsInput(model, (temp / sceneFile).string(), error)) return false;
    // Reading back may have left an errno, which failWrite would give as the reason for a failed
    // picture.
    errno = 0;
    for (const auto& [file, pic] : edit.lightmapFiles(lightmaps))
        if (!imagewrite::writeBmp24((temp / file).string(), pic)) return failWrite(error, file);
    for (const auto& [file, pic] : edit.baseFiles())
        if (!imagewrite::writeBmp24((temp / file).string(), pic)) return failWrite(error, file);
    if (!copyTextures(textures, temp.string(), error)) return false;
    const std::string r = report(options, pictures, scene, charts, atlases, figures);
    if (!writeText(temp / reportFile, r)) return failWrite(error, reportFile);
    // Comes after the last write, the report's, so that what is put in place is complete.
    if (!folder.place(sceneFile, reportFile, error)) return false;
    // Printed only once the files are in place, so the console shows no report for a bake that was
    // not delivered.
    std::fputs(r.c_str(), stdout);
    return true;
}

}  // namespace bake
