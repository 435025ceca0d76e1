// The baked scene on disk: the input's text with lightmap coordinates and
// materials added, the lightmaps, the base textures it names beside itself,
// and the report. Everything is written into a fresh folder beside OUT_DIR
// and moved into place only when all of it was written.
//
// Paths from the scene never leave that folder: a texture is copied only
// under a relative name without "..", the lightmaps take names of our own.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <map>

#include "bake_job.h"
#include "model/model.h"
#include "scene_edit.h"

namespace bake {

namespace fs = std::filesystem;

namespace {

// The scene's name made safe as the start of file names.
std::string stemOf(const std::string& input) {
    std::string stem = fs::path(input).stem().string();
    for (char& c : stem)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.')) c = '_';
    return stem.empty() || stem[0] == '.' ? "scene" + stem : stem;
}

// A relative name without "." or ".." parts: safe to create inside a folder.
bool staysInside(const std::string& name) {
    if (name.empty() || name[0] == '/') return false;
    for (const auto& part : fs::path(name))
        if (part == ".." || part == "." || part.empty()) return false;
    return true;
}

// Every texture the carried-over materials name that the written scene will
// look for beside itself: the program's reader takes a name as it is when
// it opens, else the folder of the scene and the part after the last backslash.
bool copyTextures(const Options& options, const SceneText& text, const fs::path& into,
                  std::vector<std::string>& notes, std::string& error) {
    const fs::path from = fs::path(options.input).parent_path();
    std::map<std::string, bool> done;
    for (const MaterialText& m : text.materials)
        for (int line : m.bitmapLines) {
            const std::string name = quoted(text.lines[line]);
            if (name.empty() || done.count(name)) continue;
            done[name] = true;
            if (FILE* f = std::fopen(name.c_str(), "rb")) {
                std::fclose(f);
                continue;
            }
            const size_t slash = name.find_last_of('\\');
            const std::string tail = slash == std::string::npos ? name : name.substr(slash + 1);
            const fs::path source = from / tail;
            if (!fs::is_regular_file(source)) continue;  // missing already: the scene stays as it was
            if (!staysInside(tail)) {
                notes.push_back("texture \"" + name + "\" is not copied: its name leads out of the output folder");
                continue;
            }
            std::error_code ec;
            fs::create_directories((into / tail).parent_path(), ec);
            if (!fs::copy_file(source, into / tail, fs::copy_options::overwrite_existing, ec)) {
                error = "cannot copy " + source.string() + ": " + ec.message();
                return false;
            }
        }
    return true;
}

bool writeText(const fs::path& path, const std::string& s) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(s.data(), 1, s.size(), f) == s.size();
    return std::fclose(f) == 0 && ok;
}

std::string report(const Options& options, const lightbake::BakeScene& scene,
                   const std::vector<ObjectCharts>& charts, const std::vector<lightbake::Atlas>& atlases,
                   const BakeFigures& figures) {
    std::string r;
    char buf[512];
    auto add = [&](const std::string& s) { r += s + "\n"; };
    add("lumivar-bake report");
    add("scene: " + options.input);
    std::snprintf(buf, sizeof buf, "texel: %.4f m (%.1f texels per metre)", options.texel, 1.0f / options.texel);
    add(buf);
    std::snprintf(buf, sizeof buf, "lights: %zu point and spot, %zu far, sky %s", scene.lamps.size(),
                  scene.suns.size(), options.skyGiven ? "on" : "off");
    add(buf);
    std::snprintf(buf, sizeof buf, "objects: %zu", scene.objects.size());
    add(buf);
    for (size_t i = 0; i < scene.objects.size(); ++i) {
        const char* kind = scene.objects[i].emissive ? "emissive, white map"
                           : charts[i].madeHere      ? "charts made"
                                                     : "the scene's own coordinates";
        std::snprintf(buf, sizeof buf, "  %-24s %5d charts  atlas %4d x %-4d  noise %4.2f  %s",
                      scene.objects[i].name.c_str(), charts[i].charts, atlases[i].width, atlases[i].height,
                      i < figures.noise.size() ? figures.noise[i] : 0.0f, kind);
        add(buf);
    }
    std::snprintf(buf, sizeof buf, "texels: %lld, rays: at most %lld", figures.texels, figures.rays);
    add(buf);
    add("noise: mean distance of a texel from the median of its 3 x 3 neighbours in its chart, in 8-bit levels");
    std::snprintf(buf, sizeof buf, "bake: %.1f s on %d threads", figures.seconds, options.threads);
    add(buf);
    return r;
}

// Moves every entry of `from` into `to` (made when missing), then removes `from`.
bool moveInto(const fs::path& from, const fs::path& to, std::string& error) {
    std::error_code ec;
    if (!fs::exists(to)) {
        fs::rename(from, to, ec);
        if (!ec) return true;
    }
    fs::create_directories(to, ec);
    for (const auto& entry : fs::directory_iterator(from)) {
        fs::rename(entry.path(), to / entry.path().filename(), ec);
        if (ec) {
            error = "cannot move " + entry.path().filename().string() + " into " + to.string() + ": " + ec.message();
            return false;
        }
    }
    fs::remove_all(from, ec);
    return true;
}

}  // namespace

bool writeOutput(const Options& options, const SceneText& text, const Model& model,
                 const lightbake::BakeScene& scene, const std::vector<ObjectCharts>& charts,
                 const std::vector<lightbake::Atlas>& atlases,
                 const std::vector<lightbake::Picture>& lightmaps, const BakeFigures& figures,
                 std::vector<std::string>& notes, std::string& error) {
    const std::string stem = stemOf(options.input);
    const fs::path out = fs::absolute(fs::path(options.outDir));
    fs::path parent = out.parent_path();
    std::error_code ec;
    fs::create_directories(parent, ec);
    std::string pattern = (parent / ".lumivar-bake-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        error = "cannot make a folder in " + parent.string();
        return false;
    }
    const fs::path temp = pattern;
    // mkdtemp makes the folder for its owner only; the result is an ordinary folder.
    const mode_t mask = umask(0);
    umask(mask);
    chmod(temp.c_str(), 0777 & ~mask);
    auto fail = [&](const std::string& why) {
        error = why;
        fs::remove_all(temp, ec);
        return false;
    };

    SceneEdit edit(text, model, scene, charts, atlases, stem);
    std::string ase;
    if (!edit.write(ase, error)) return fail(error);
    if (!writeText(temp / (stem + ".ase"), ase)) return fail("cannot write " + stem + ".ase");
    for (const auto& [file, pic] : edit.lightmapFiles(lightmaps))
        if (!imagewrite::writeBmp24((temp / file).string(), pic)) return fail("cannot write " + file);
    for (const auto& [file, pic] : edit.baseFiles())
        if (!imagewrite::writeBmp24((temp / file).string(), pic)) return fail("cannot write " + file);
    if (!copyTextures(options, text, temp, notes, error)) return fail(error);
    const std::string r = report(options, scene, charts, atlases, figures);
    if (!writeText(temp / (stem + "_bake.txt"), r)) return fail("cannot write the report");
    std::fputs(r.c_str(), stdout);
    if (!moveInto(temp, out, error)) return fail(error);
    return true;
}

}  // namespace bake
