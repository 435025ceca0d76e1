// The base textures the written scene names beside itself: found as the
// program finds them from the input's folder, copied under names that stay
// inside the output folder and never take one of the bake's own.
#include <filesystem>

#include "model/ase_paths.h"
#include "model/model.h"
#include "output_local.h"

namespace bake {

namespace fs = std::filesystem;

namespace {

// A relative name without "." or ".." parts: safe to create inside a folder.
bool staysInside(const std::string& name) {
    if (name.empty() || name[0] == '/') return false;
    for (const auto& part : fs::path(name))
        if (part == ".." || part == "." || part.empty()) return false;
    return true;
}

// 0 for a regular file, else why not (no such file, a name too long ...).
std::error_code fileProblem(const fs::path& p) {
    std::error_code ec;
    if (fs::is_regular_file(p, ec)) return {};
    return ec ? ec : std::make_error_code(std::errc::no_such_file_or_directory);
}

bool missing(const std::error_code& ec) {
    return ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory;
}

std::string indentOf(const std::string& line) { return line.substr(0, line.find_first_not_of(" \t")); }

// The block around `line`, as the reader counts braces: a line holding `{`
// opens one, a line holding `}` closes one.
Span blockAround(const SceneText& text, int line) {
    auto opens = [&](int k) { return text.lines[k].find('{') != std::string::npos; };
    auto closes = [&](int k) { return text.lines[k].find('}') != std::string::npos; };
    Span s;
    for (int k = line - 1, depth = 0; k >= 0 && s.begin < 0; --k) {
        if (closes(k)) ++depth;
        if (opens(k) && depth-- == 0) s.begin = k;
    }
    for (int k = line + 1, depth = 0, n = static_cast<int>(text.lines.size()); k < n && s.end < 0; ++k) {
        if (opens(k)) ++depth;
        if (closes(k) && depth-- == 0) s.end = k;
    }
    return s;
}

}  // namespace

// The first of NAME_scene.EXT, NAME_scene2.EXT ... that is free.
std::string freeName(const std::string& name, const std::set<std::string>& taken) {
    const fs::path p(name);
    const std::string folder = p.has_parent_path() ? p.parent_path().string() + "/" : "";
    for (int k = 1;; ++k) {
        std::string candidate =
            folder + p.stem().string() + "_scene" + (k > 1 ? std::to_string(k) : "") + p.extension().string();
        if (!taken.count(candidate)) return candidate;
    }
}

bool planTextures(const Options& options, const SceneText& text, const Model& model,
                  const std::vector<ObjectCharts>& charts, const std::set<std::string>& own,
                  const std::set<std::string>& unusable, TexturePlan& plan, std::vector<std::string>& notes,
                  std::string&) {
    plan = TexturePlan{};
    plan.dropped.assign(text.lines.size(), 0);
    // Lightmaps the bake replaces: the sub-material 1 maps of every baked
    // object's material. Copied, they would stand in for the fresh ones.
    for (size_t i = 0; i < model.objects.size() && i < text.objects.size(); ++i) {
        const int ref = model.objects[i].materialRef;
        if (charts[i].faces.empty() || text.objects[i].mesh.end < 0) continue;
        if (ref < 0 || ref >= static_cast<int>(model.materials.size()) ||
            ref >= static_cast<int>(text.materials.size()))
            continue;
        const Material& m = model.materials[ref];
        if (m.subMaterialCount < 2 || !m.subMaterials || m.subMaterials[1].textureIndex < 0) continue;
        const auto maps = text.materials[ref].subMaterialMaps.find(1);
        if (maps == text.materials[ref].subMaterialMaps.end()) continue;
        for (const Span& span : maps->second)
            for (int k = span.begin; k <= span.end; ++k) plan.dropped[k] = 1;
    }

    // A map naming a texture the program cannot read goes whole (a map
    // without its bitmap is an error to the reader): its material is then
    // untextured, as dropUnusableTextures made it in the Model.
    const size_t slash = options.input.find_last_of('/');
    const std::string readerFolder = slash == std::string::npos ? std::string() : options.input.substr(0, slash + 1);
    for (const MaterialText& m : text.materials)
        for (int line : m.bitmapLines) {
            const std::string name = quoted(text.lines[line]);
            if (name.empty() || !unusable.count(findTextureFile(name.c_str(), readerFolder).path)) continue;
            const Span map = blockAround(text, line);
            if (map.begin < 0 || map.end < 0 || text.lines[map.begin].find("*MAP_") == std::string::npos) continue;
            for (int k = map.begin; k <= map.end; ++k) plan.dropped[k] = 1;
        }

    std::error_code ec;
    const fs::path from = fs::absolute(fs::path(options.input), ec).parent_path();
    std::set<std::string> taken = own;
    std::map<std::string, std::string> renamed;  // name the program would look for -> name written
    std::map<std::string, bool> seen;
    for (const MaterialText& m : text.materials)
        for (int line : m.bitmapLines) {
            if (plan.dropped[line]) continue;
            const std::string name = quoted(text.lines[line]);
            if (name.empty()) continue;
            // As the program resolves: the name itself (relative ones in the
            // scene's folder), else the folder and the part after the last backslash.
            const bool absolute = name[0] == '/';
            std::string inside;
            fs::path source;
            std::error_code problem = fileProblem(absolute ? fs::path(name) : from / name);
            if (!problem) {
                if (absolute) continue;  // found where it is by the baked scene too
                inside = name;
                source = from / name;
            } else {
                const size_t slash = name.find_last_of('\\');
                inside = slash == std::string::npos || slash + 1 == name.size() ? name : name.substr(slash + 1);
                source = from / inside;
                problem = fileProblem(source);
            }
            if (problem) {
                // Missing already: the scene stays as it was.
                if (!missing(problem) && !seen[name])
                    notes.push_back("texture \"" + name + "\" is not copied: " + problem.message());
                seen[name] = true;
                continue;
            }
            if (!staysInside(inside)) {
                if (!seen[name])
                    notes.push_back("texture \"" + name + "\" is not copied: its name leads out of the output folder");
                seen[name] = true;
                continue;
            }
            auto r = renamed.find(inside);
            if (r == renamed.end()) {
                std::string written = inside;
                if (own.count(inside)) {
                    written = freeName(inside, taken);
                    notes.push_back("texture \"" + name + "\" is copied as \"" + written + "\": \"" + inside +
                                    "\" is one of the bake's own files");
                }
                taken.insert(written);
                r = renamed.emplace(inside, written).first;
                plan.copies.push_back({source.string(), written});
            }
            if (r->second != inside) plan.replaced[line] = indentOf(text.lines[line]) + "*BITMAP \"" + r->second + "\"";
        }
    return true;
}

bool copyTextures(const TexturePlan& plan, const std::string& into, std::string& error) {
    for (const TexturePlan::Copy& c : plan.copies) {
        const fs::path to = fs::path(into) / c.name;
        std::error_code ec;
        fs::create_directories(to.parent_path(), ec);
        if (ec || !fs::copy_file(c.source, to, fs::copy_options::overwrite_existing, ec)) {
            error = "cannot copy " + c.source + " to " + c.name + ": " + (ec ? ec.message() : "not copied");
            return false;
        }
    }
    return true;
}

}  // namespace bake
