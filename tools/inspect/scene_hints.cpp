// Hints about scenes that load but show less than the author meant.
#include "scene_hints.h"

#include <cstring>
#include <fstream>

#include "model/model.h"

namespace {

struct FileSigns {
    bool utf16 = false;
    bool geomObject = false;   // "*GEOMOBJECT" anywhere
    long spaceAfterKeyword = 0;
    long tabAfterKeyword = 0;
};

// The reader matches keywords with the space that follows them, and reads
// 8-bit text: a file written otherwise is read as nothing.
FileSigns lookAt(const std::string& path) {
    FileSigns signs;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    bool firstLine = true;
    while (std::getline(in, line)) {
        if (firstLine) {
            // A byte-order mark, or the NUL half of every ASCII character.
            const bool bom = line.size() >= 2 && ((static_cast<unsigned char>(line[0]) == 0xFF &&
                                                   static_cast<unsigned char>(line[1]) == 0xFE) ||
                                                  (static_cast<unsigned char>(line[0]) == 0xFE &&
                                                   static_cast<unsigned char>(line[1]) == 0xFF));
            signs.utf16 = bom || line.find('\0') != std::string::npos;
            firstLine = false;
        }
        if (line.find("*GEOMOBJECT") != std::string::npos) signs.geomObject = true;
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] != '*') continue;
        const size_t end = line.find_first_of(" \t\r", start);
        if (end == std::string::npos) continue;
        if (line[end] == ' ') ++signs.spaceAfterKeyword;
        if (line[end] == '\t') ++signs.tabAfterKeyword;
    }
    return signs;
}

}  // namespace

Warning noGeometryWarning(const std::string& path, const Model& model, scenefile::Format format) {
    const std::string what = "the scene yields no geometry";
    if (format != scenefile::Format::Ase) {
        if (model.objects.empty()) return {"no-geometry", what + ": the file holds no meshes"};
        return {"no-geometry", what + ": no mesh has triangles"};
    }
    const FileSigns signs = lookAt(path);
    if (signs.utf16) return {"no-geometry-utf16", what + ": the file is UTF-16 text (save it as ASCII)"};
    if (!signs.geomObject) return {"no-geometry-no-geomobject", what + ": the file has no *GEOMOBJECT"};
    if (signs.tabAfterKeyword > 0 && signs.spaceAfterKeyword == 0)
        return {"no-geometry-tabs",
                what + ": a tab follows every keyword, and the reader needs a space (\"*MESH {\")"};
    if (model.objects.empty()) return {"no-geometry", what + ": no *GEOMOBJECT was read (one inside a *GROUP in a *GROUP is skipped)"};
    return {"no-geometry", what + ": no object has faces (*MESH_FACE_LIST)"};
}

std::vector<Warning> lightmapWarnings(const Model& model, scenefile::Format format) {
    // Where each format keeps the second channel, for the author to look.
    const char* where = format == scenefile::Format::Ase                                     ? "*MESH_MAPPINGCHANNEL 3"
                        : format == scenefile::Format::Gltf || format == scenefile::Format::Glb ? "TEXCOORD_1"
                                                                                           : "a second UV map";
    std::vector<Warning> warnings;
    for (size_t i = 0; i < model.objects.size(); ++i) {
        const GeomObject& o = model.objects[i];
        if (o.mesh.faceCount <= 0 || (o.mesh.tverts1 && o.mesh.tfaces1)) continue;
        if (o.materialRef < 0 || static_cast<size_t>(o.materialRef) >= model.materials.size()) continue;
        const Material& m = model.materials[static_cast<size_t>(o.materialRef)];
        // Sub-material 1 holds the lightmap.
        if (m.subMaterialCount < 2 || !m.subMaterials || m.subMaterials[1].textureIndex < 0) continue;
        warnings.push_back({"no-lightmap-coordinates",
                            "object " + std::to_string(i) + " \"" + o.name + "\": its material " +
                                std::to_string(o.materialRef) +
                                " has a lightmap, but the object has no second-channel coordinates (" + where +
                                "): it is drawn without its lightmap"});
    }
    return warnings;
}
