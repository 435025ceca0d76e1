// The baked scene written from the Model, with its lightmap coordinates
// added, by the scene layer's writers: glTF (TEXCOORD_1 and MOZ_lightmap,
// PNG lightmaps) or the ASCII export (mapping channel 3, BMP lightmaps);
// copies of the base textures beside it, and the report; read back through
// the scene layer before it is put in place.
//
// Paths from the scene never leave the output folder: textures are copied
// under their file name alone, made safe, and never under one of the bake's own.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>

#include "image_writers.h"
#include "model/model.h"
#include "output_local.h"
#include "scenefile/ase_writer.h"
#include "scenefile/gltf_writer.h"
#include "tvert_table.h"

namespace bake {

namespace fs = std::filesystem;

namespace {

// The texture faces index with 16 bits.
constexpr size_t kMaxTexVerts = 65536;
// As lights.cpp counts glTF's photometric units.
constexpr float kLuxPerBakeUnit = 683.0f * 3.14159265358979f;

bool baked(const std::vector<ObjectCharts>& charts, size_t object) {
    return object < charts.size() && !charts[object].faces.empty();
}

// The lightmap coordinates of a baked object into its mesh's channel 1, in
// the Model's convention (v up from the bottom row, as the pictures keep it).
bool setLightmapChannel(GeomObject& o, const ObjectCharts& c, const lightbake::Atlas& atlas,
                        const lightbake::BakeScene& scene, std::string& error) {
    Mesh& m = o.mesh;
    lightbake::TexVertTable table;
    std::vector<Face> faces;
    for (const CornerPlace& place : c.faces) {
        int f[3];
        for (int k = 0; k < 3; ++k) {
            V2 t{0.5f / static_cast<float>(atlas.width), 0.5f / static_cast<float>(atlas.height)};
            if (place.patch >= 0) {
                const V2 lm = scene.patches[place.patch].verts[place.vertex[k]].lm;
                t = {lm.x / static_cast<float>(atlas.width), lm.y / static_cast<float>(atlas.height)};
            }
            f[k] = table.add(t);
        }
        faces.push_back(Face{static_cast<uint16_t>(f[0]), static_cast<uint16_t>(f[1]), static_cast<uint16_t>(f[2])});
    }
    if (table.verts.size() > kMaxTexVerts || faces.size() != static_cast<size_t>(m.faceCount)) {
        error = std::string("object \"") + o.name + "\" needs " + std::to_string(table.verts.size()) +
                " lightmap coordinates, over the 65536 its faces can index";
        return false;
    }
    delete[] m.tverts1;
    delete[] m.tfaces1;
    m.tverts1 = new TexVert[table.verts.size()];
    m.tfaces1 = new Face[faces.size()];
    m.tvertCount1 = static_cast<int32_t>(table.verts.size());
    for (size_t i = 0; i < table.verts.size(); ++i) m.tverts1[i] = TexVert{table.verts[i].x, table.verts[i].y};
    std::copy(faces.begin(), faces.end(), m.tfaces1);
    return true;
}

std::string safeName(const std::string& path) {
    std::string name = fs::path(path).filename().string();
    for (char& c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.')) c = '_';
    return name.empty() || name[0] == '.' ? "texture" + name : name;
}

// The name itself where it is free, else the first free NAME_scene.EXT.
std::string unusedName(const std::string& name, const std::set<std::string>& taken) {
    return taken.count(name) ? freeName(name, taken) : name;
}

// The textures the written scene keeps: every base texture, and the
// lightmaps of materials that an object not baked here still draws with.
std::set<int32_t> keptTextures(const Model& model, const std::vector<ObjectCharts>& charts) {
    std::set<int32_t> kept;
    for (const Material& m : model.materials) {
        kept.insert(m.textureIndex);
        if (m.subMaterialCount > 0 && m.subMaterials) kept.insert(m.subMaterials[0].textureIndex);
    }
    for (size_t i = 0; i < model.objects.size(); ++i) {
        const int ref = model.objects[i].materialRef;
        if (baked(charts, i) || ref < 0 || ref >= static_cast<int>(model.materials.size())) continue;
        const Material& m = model.materials[ref];
        if (m.subMaterialCount >= 2 && m.subMaterials) kept.insert(m.subMaterials[1].textureIndex);
    }
    kept.erase(-1);
    return kept;
}

// Copies the kept textures read from files into `into` and points the
// Model's names at the copies, so that the written URIs name files beside
// the scene. A texture that cannot be copied keeps its name, with a note.
bool copyTextures(Model& model, const std::set<int32_t>& kept, const fs::path& into, std::set<std::string>& taken,
                  std::vector<std::string>& notes, std::string& error) {
    for (int32_t index : kept) {
        if (index < 0 || static_cast<size_t>(index) >= model.textureNames.size()) continue;
        if (static_cast<size_t>(index) < model.textureData.size() && !model.textureData[index].empty()) continue;
        const std::string source = model.textureNames[index];
        std::error_code ec;
        if (!fs::is_regular_file(source, ec)) {
            notes.push_back("texture \"" + source +
                            "\" is not copied: " + (ec ? ec.message() : std::string("not a file")));
            continue;
        }
        const std::string name = unusedName(safeName(source), taken);
        taken.insert(name);
        if (!fs::copy_file(source, into / name, fs::copy_options::overwrite_existing, ec)) {
            error = "cannot copy " + source + " to " + name + ": " + (ec ? ec.message() : "not copied");
            return false;
        }
        char* copy = strdup((into / name).c_str());
        if (!copy) throw std::bad_alloc();
        std::free(model.textureNames[index]);
        model.textureNames[index] = copy;
    }
    return true;
}

// Images the input holds itself (a .glb's, data URIs) as files beside the
// scene, for a format that can only name files.
bool writeHeldImages(Model& model, const std::set<int32_t>& kept, const fs::path& into, const std::string& stem,
                     std::set<std::string>& taken, std::string& error) {
    for (int32_t index : kept) {
        if (index < 0 || static_cast<size_t>(index) >= model.textureData.size() || model.textureData[index].empty())
            continue;
        const std::vector<unsigned char>& bytes = model.textureData[index];
        const bool jpeg = bytes.size() > 2 && bytes[0] == 0xFF && bytes[1] == 0xD8;
        const std::string name = unusedName(stem + "_image" + std::to_string(index) + (jpeg ? ".jpg" : ".png"), taken);
        taken.insert(name);
        errno = 0;
        if (!writeText(into / name, std::string(bytes.begin(), bytes.end()))) return failWrite(error, name);
        char* path = strdup((into / name).c_str());
        if (!path) throw std::bad_alloc();
        std::free(model.textureNames[index]);
        model.textureNames[index] = path;
        model.textureData[index].clear();
    }
    return true;
}

// Untextured base materials of baked objects get a small picture of their
// colour, and objects without base coordinates one coordinate for every
// corner, so that the program's two-texture path (base x lightmap) draws
// their light, as the ASCII export's own path writes them. For glTF the
// colour moves into the picture (its factor becomes white), so that another
// viewer's factor x texture gives the colour once.
bool writePlainBases(Model& model, const std::vector<ObjectCharts>& charts, bool ase, const fs::path& into,
                     const std::string& stem, std::set<std::string>& taken, std::set<std::string>& written,
                     std::string& error) {
    constexpr int kPlainSide = 8;
    std::set<int> done;
    for (size_t i = 0; i < model.objects.size(); ++i) {
        if (!baked(charts, i)) continue;
        GeomObject& o = model.objects[i];
        const int ref = o.materialRef;
        if (ref < 0 || ref >= static_cast<int>(model.materials.size())) continue;
        Material& m = model.materials[ref];
        Material& base = m.subMaterialCount > 0 && m.subMaterials ? m.subMaterials[0] : m;
        if (base.textureIndex < 0 && !done.count(ref)) {
            float c[3] = {1.0f, 1.0f, 1.0f};
            if (base.diffuse[3] > 0.0f)
                for (int k = 0; k < 3; ++k) c[k] = std::min(1.0f, std::max(0.0f, base.diffuse[k]));
            lightbake::Picture pic(kPlainSide, kPlainSide);
            for (size_t p = 0; p < pic.rgb.size(); ++p)
                pic.rgb[p] = static_cast<uint8_t>(std::lround(c[p % 3] * 255.0f));
            const std::string name = unusedName(stem + "_base" + std::to_string(ref) + (ase ? ".bmp" : ".png"), taken);
            taken.insert(name);
            written.insert(name);
            errno = 0;
            const std::string file = (into / name).string();
            if (!(ase ? imagewrite::writeBmp24(file, pic) : imagewrite::writePng(file, pic)))
                return failWrite(error, name);
            char* path = strdup(file.c_str());
            if (!path) throw std::bad_alloc();
            model.textureNames.push_back(path);
            if (!model.textureData.empty()) model.textureData.emplace_back();
            base.textureIndex = static_cast<int32_t>(model.textureNames.size() - 1);
            if (m.textureIndex < 0) m.textureIndex = base.textureIndex;
            if (!ase)
                for (Material* x : {&base, &m})
                    for (int k = 0; k < 3; ++k) x->diffuse[k] = 1.0f;
            done.insert(ref);
        }
        Mesh& mesh = o.mesh;
        if (!done.count(ref) || (mesh.tverts0 && mesh.tfaces0)) continue;
        delete[] mesh.tverts0;
        delete[] mesh.tfaces0;
        mesh.tverts0 = new TexVert[1];
        mesh.tverts0[0] = TexVert{0.5f, 0.5f};
        mesh.tvertCount0 = 1;
        mesh.tfaces0 = new Face[static_cast<size_t>(mesh.faceCount)]();
    }
    return true;
}

// The written scene through the scene layer: its objects with faces, each
// baked one with lightmap coordinates and a material that names a lightmap.
bool readsBack(const Model& input, const std::vector<ObjectCharts>& charts, const std::string& path,
               std::string& error) {
    Model written;
    scenefile::SceneInfo info;
    if (!scenefile::readScene(path.c_str(), scenefile::ReadOptions{}, written, info)) {
        error = std::string("the written scene does not read back: ") + written.lastError;
        return false;
    }
    size_t k = 0;
    for (size_t i = 0; i < input.objects.size(); ++i) {
        const Mesh& m = input.objects[i].mesh;
        if (m.faceCount <= 0 || m.vertexCount <= 0 || !m.faces || !m.vertices) continue;
        if (k >= written.objects.size()) {
            error = "the written scene reads back with fewer objects than the input has";
            return false;
        }
        const GeomObject& o = written.objects[k++];
        if (!baked(charts, i)) continue;
        const bool lit = o.materialRef >= 0 && o.materialRef < static_cast<int>(written.materials.size()) &&
                         written.materials[o.materialRef].subMaterialCount >= 2 &&
                         written.materials[o.materialRef].subMaterials[1].textureIndex >= 0;
        if (!o.mesh.tverts1 || !o.mesh.tfaces1 || !lit) {
            error = std::string("the written scene reads back without the lightmap of object \"") +
                    input.objects[i].name + "\"";
            return false;
        }
    }
    return true;
}

}  // namespace

Writing writingFor(const Options& options, const scenefile::SceneInfo& info) {
    using scenefile::Format;
    if (options.format == Options::Format::Gltf) return Writing::ModelAsGltf;
    if (info.format == Format::Ase) return Writing::CarriedText;
    if (options.format == Options::Format::Ase) return Writing::ModelAsAse;
    return info.format == Format::Gltf || info.format == Format::Glb ? Writing::ModelAsGltf : Writing::ModelAsAse;
}

bool writeModelOutput(OutputFolder& folder, const Options& options, Writing writing, const scenefile::SceneInfo& info,
                      Model& model, const lightbake::BakeScene& scene, const std::vector<ObjectCharts>& charts,
                      const std::vector<lightbake::Atlas>& atlases, const std::vector<lightbake::Picture>& lightmaps,
                      const BakeFigures& figures, std::vector<std::string>& notes, std::string& error) {
    const bool ase = writing == Writing::ModelAsAse;
    const std::string stem = stemOf(options.input);
    const fs::path temp = folder.path();
    const std::string sceneFile = stem + (ase ? ".ase" : ".gltf"), reportFile = stem + "_bake.txt";
    std::set<std::string> own{sceneFile, stem + ".bin", reportFile};

    scenefile::GltfLightmaps maps;
    maps.perObject.assign(model.objects.size(), "");
    for (size_t i = 0; i < model.objects.size(); ++i) {
        if (!baked(charts, i)) continue;
        if (!setLightmapChannel(model.objects[i], charts[i], atlases[i], scene, error)) return false;
        maps.perObject[i] = stem + "_lm" + std::to_string(i) + (ase ? ".bmp" : ".png");
        own.insert(maps.perObject[i]);
    }
    std::set<std::string> taken = own;
    const std::set<int32_t> kept = keptTextures(model, charts);
    if (ase && !writeHeldImages(model, kept, temp, stem, taken, error)) return false;
    if (!copyTextures(model, kept, temp, taken, notes, error)) return false;
    std::set<std::string> pictures;
    for (const std::string& m : maps.perObject)
        if (!m.empty()) pictures.insert(m);
    if (!writePlainBases(model, charts, ase, temp, stem, taken, pictures, error)) return false;

    // glTF's light values are photometric, the others' in the bake's units (lights.cpp).
    scenefile::SceneInfo extras = info;
    const bool fromGltf = info.format == scenefile::Format::Gltf || info.format == scenefile::Format::Glb;
    if (fromGltf == ase)
        for (scenefile::SceneLight& l : extras.lights) l.intensity *= ase ? 1.0f / kLuxPerBakeUnit : kLuxPerBakeUnit;
    errno = 0;
    for (size_t i = 0; i < model.objects.size(); ++i) {
        if (maps.perObject[i].empty()) continue;
        const std::string file = (temp / maps.perObject[i]).string();
        if (!(ase ? imagewrite::writeBmp24(file, lightmaps[i]) : imagewrite::writePng(file, lightmaps[i])))
            return failWrite(error, maps.perObject[i]);
    }
    std::string why;
    const bool written = ase ? scenefile::writeAseScene((temp / sceneFile).c_str(), model, maps.perObject, &extras, why)
                             : scenefile::writeGltfScene((temp / sceneFile).c_str(), model, maps, &extras, why);
    if (!written) {
        error = "cannot write " + sceneFile + ": " + why;
        return false;
    }
    if (!readsBack(model, charts, (temp / sceneFile).string(), error)) return false;
    const std::string r = report(options, pictures, scene, charts, atlases, figures);
    if (!writeText(temp / reportFile, r)) return failWrite(error, reportFile);
    if (!folder.place(sceneFile, reportFile, error)) return false;
    std::fputs(r.c_str(), stdout);
    return true;
}

}  // namespace bake
