// Hints about scenes that load but show less than the author meant.
#include "scene_hints.h"

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "model/model.h"

namespace {

struct FileSigns {
    bool utf16 = false;
    bool binary = false;       // NUL bytes or control characters: no text at all
    bool geomObject = false;   // "*GEOMOBJECT" anywhere
};

// Bytes looked at to tell text from UTF-16 and from binary data.
constexpr size_t kSampleBytes = 64 * 1024;
// Characters of a line kept for the keyword signs: keywords are short, and
// a line of a gigabyte must not be held whole.
constexpr size_t kLineKept = 4096;

// UTF-16 puts a NUL beside nearly every ASCII character; binary data has
// NULs, or control characters, anywhere. A text scene has neither.
void classify(const unsigned char* b, size_t n, FileSigns& signs) {
    if (n >= 2 && ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF))) {
        signs.utf16 = true;
        return;
    }
    size_t evenNuls = 0, oddNuls = 0, control = 0;
    for (size_t i = 0; i < n; ++i) {
        if (b[i] == 0) (i % 2 ? oddNuls : evenNuls) += 1;
        else if (b[i] < 0x20 && b[i] != '\t' && b[i] != '\n' && b[i] != '\r') ++control;
    }
    const size_t pairs = n / 2;
    const size_t nulHalf = evenNuls > oddNuls ? evenNuls : oddNuls;
    const size_t otherHalf = evenNuls > oddNuls ? oddNuls : evenNuls;
    if (pairs > 0 && nulHalf * 10 >= pairs * 9 && otherHalf * 10 <= pairs) {
        signs.utf16 = true;
        return;
    }
    signs.binary = evenNuls + oddNuls > 0 || control * 10 > n;
}

// The signs of one line (its first kLineKept characters).
void lookAtLine(const std::string& line, FileSigns& signs) {
    if (line.find("*GEOMOBJECT") != std::string::npos) signs.geomObject = true;
}

// The reader reads 8-bit text: a file written otherwise is read as nothing. Memory stays
// bounded whatever the file holds, and binary data is told from its start.
FileSigns lookAt(const std::string& path) {
    FileSigns signs;
    std::ifstream in(path, std::ios::binary);
    std::vector<char> block(kSampleBytes);
    in.read(block.data(), static_cast<std::streamsize>(block.size()));
    size_t got = static_cast<size_t>(in.gcount());
    classify(reinterpret_cast<const unsigned char*>(block.data()), got, signs);
    if (signs.utf16 || signs.binary) return signs;
    std::string line;
    bool kept = true;
    while (got > 0) {
        for (size_t i = 0; i < got; ++i) {
            const char c = block[i];
            if (c == '\n') {
                lookAtLine(line, signs);
                line.clear();
                kept = true;
            } else if (kept) {
                line += c;
                kept = line.size() < kLineKept;
            }
        }
        in.read(block.data(), static_cast<std::streamsize>(block.size()));
        got = static_cast<size_t>(in.gcount());
    }
    lookAtLine(line, signs);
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
    if (signs.binary) return {"no-geometry-binary", what + ": the file is binary data, not a scene export's text"};
    if (!signs.geomObject) return {"no-geometry-no-geomobject", what + ": the file has no *GEOMOBJECT"};
    // What the reader passed over or took on trust is the likeliest cause.
    if (!model.warnings.empty()) return {"no-geometry-reader", what + ": " + model.warnings.front()};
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
