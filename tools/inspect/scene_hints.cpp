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
    long spaceAfterKeyword = 0;
    long tabAfterKeyword = 0;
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
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] != '*') return;
    const size_t end = line.find_first_of(" \t\r", start);
    if (end == std::string::npos) return;
    if (line[end] == ' ') ++signs.spaceAfterKeyword;
    if (line[end] == '\t') ++signs.tabAfterKeyword;
}

// The reader matches keywords with the space that follows them, and reads
// 8-bit text: a file written otherwise is read as nothing. Memory stays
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

Warning noGeometryWarning(const std::string& path, const Model& model) {
    const FileSigns signs = lookAt(path);
    const std::string what = "the scene yields no geometry";
    if (signs.utf16) return {"no-geometry-utf16", what + ": the file is UTF-16 text (save it as ASCII)"};
    if (signs.binary) return {"no-geometry-binary", what + ": the file is binary data, not a scene export's text"};
    if (!signs.geomObject) return {"no-geometry-no-geomobject", what + ": the file has no *GEOMOBJECT"};
    if (signs.tabAfterKeyword > 0 && signs.spaceAfterKeyword == 0)
        return {"no-geometry-tabs",
                what + ": a tab follows every keyword, and the reader needs a space (\"*MESH {\")"};
    if (model.objects.empty()) return {"no-geometry", what + ": no *GEOMOBJECT was read (one inside a *GROUP in a *GROUP is skipped)"};
    return {"no-geometry", what + ": no object has faces (*MESH_FACE_LIST)"};
}

std::vector<Warning> lightmapWarnings(const Model& model) {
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
                                " has a lightmap, but the object has no second-channel coordinates "
                                "(*MESH_MAPPINGCHANNEL 3): it is drawn without its lightmap"});
    }
    return warnings;
}
