// Hints about scenes that load but show less than the author meant.
#include "scene_hints.h"

#include <string>
#include <vector>

#include "model/model.h"

// Explains two kinds of scene that load but show too little: no geometry at all, and objects drawn
// without their lightmap. noGeometryWarning returns one warning, for the first cause that holds,
// and expects the caller to have found that no object has faces. For Ase it looks at the file's
// text as well as the model, for other formats at the model alone. lightmapWarnings walks the
// objects and returns a warning for each one affected, or an empty list.
Warning noGeometryWarning(const std::string& path, const Model& model, scenefile::Format format) {
    const std::string what = "the scene yields no geometry";
    if (format != scenefile::Format::Ase) {
        if (model.objects.empty()) return {"no-geometry", what + ": the file holds no meshes"};
        return {"no-geometry", what + ": no mesh has triangles"};
    }
    // The checks run from the form of the whole file to its content and stop at the first that
    // holds, so a UTF-16 file is reported as such and not for a missing *GEOMOBJECT.
    const scenefile::TextSigns signs = scenefile::textSigns(path.c_str());
    if (signs.utf16) return {"no-geometry-utf16", what + ": the file is UTF-16 text (save it as ASCII)"};
    if (signs.binary) return {"no-geometry-binary", what + ": the file is binary data, not a scene export's text"};
    if (!signs.geomObject) return {"no-geometry-no-geomobject", what + ": the file has no *GEOMOBJECT"};
    // What the reader passed over or took on trust is the likeliest cause.
    if (!model.warnings.empty()) return {"no-geometry-reader", what + ": " + model.warnings.front()};
    if (model.objects.empty())
        return {"no-geometry", what + ": no *GEOMOBJECT was read (one inside a *GROUP in a *GROUP is skipped)"};
    return {"no-geometry", what + ": no object has faces (*MESH_FACE_LIST)"};
}

std::vector<Warning> lightmapWarnings(const Model& model, scenefile::Format format) {
    // Where each format keeps the second channel, for the author to look.
    const char* where = format == scenefile::Format::Ase ? "*MESH_MAPPINGCHANNEL 3"
                        : format == scenefile::Format::Gltf || format == scenefile::Format::Glb ? "TEXCOORD_1"
                                                                                                : "a second UV map";
    std::vector<Warning> warnings;
    for (size_t i = 0; i < model.objects.size(); ++i) {
        const GeomObject& o = model.objects[i];
        // Coordinates without their faces count as missing, so either null pointer lets the object
        // through to the checks below.
        if (o.mesh.faceCount <= 0 || (o.mesh.tverts1 && o.mesh.tfaces1)) continue;
        // Guards the index on the next line: a reference of -1 or past the end has no material to
        // ask.
        if (o.materialRef < 0 || static_cast<size_t>(o.materialRef) >= model.materials.size()) continue;
        const Material& m = model.materials[static_cast<size_t>(o.materialRef)];
        // Sub-material 1 holds the lightmap.
        if (m.subMaterialCount < 2 || !m.subMaterials || m.subMaterials[1].textureIndex < 0) continue;
        warnings.push_back(
            {"no-lightmap-coordinates", "object " + std::to_string(i) + " \"" + o.name + "\": its material " +
                                            std::to_string(o.materialRef) +
                                            " has a lightmap, but the object has no second-channel coordinates (" +
                                            where + "): it is drawn without its lightmap"});
    }
    return warnings;
}
