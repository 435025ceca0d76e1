// Scene files: loaded in the program's own stages and with its arguments,
// then described object by object, with every texture's state and what
// will look wrong.
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "image/image.h"
#include "image/texture.h"
#include "inspect.h"
#include "model/model.h"
#include "report.h"
#include "scene_hints.h"
#include "scenefile/scene_file.h"

namespace {

// What the program passes when it loads the room.
constexpr int kFilterType = 2;
constexpr int kRepeat = 1;
constexpr int kNoCompression = 0;

// One mesh as the report shows it, copied out of the Model because that is local to loadScene and
// gone before either writer runs. normals points at string literals, so nothing has to free it.
struct ObjectLine {
    std::string name;
    int vertices = 0, faces = 0, tverts0 = 0, tverts1 = 0, material = 0;
    bool materialFound = false;
    const char* normals = "none";
};

struct TextureLine {
    std::string path;
    bool checked = false;  // --no-textures does not look at the files
    bool ok = false;
    std::string code;                              // "ok", or the reason's stable name
    std::string state;                             // "ok", or why not
    int width = 0, height = 0, bytesPerPixel = 0;  // as uploaded
};

// The record that loadScene fills and writeText or writeJson prints. verdict.failure decides the
// exit status, while read only says whether there is a scene to describe: a scene with a missing
// texture has read true and a failure.
struct SceneReport {
    std::string path;
    bool read = false;   // the scene file was read: there is something to describe
    // Can be set while read is false, when the format was recognised but the scene could not be
    // read.
    std::string format;  // the reader's name, once one took the file
    scenefile::SceneBounds bounds;
    size_t lights = 0, cameras = 0;
    std::vector<ObjectLine> objects;
    long vertices = 0, faces = 0, subMaterials = 0;
    size_t materials = 0;
    std::vector<TextureLine> textures;
    Verdict verdict;
};

// Adds one line per mesh and sums the counts into report. The totals are added to, not reset, so
// this runs once per report, and before loadScene tests report.faces.
void describeObjects(const Model& model, const std::vector<bool>& normalsRead, SceneReport& report) {
    for (size_t i = 0; i < model.objects.size(); ++i) {
        const GeomObject& o = model.objects[i];
        const Mesh& m = o.mesh;
        ObjectLine line;
        line.name = o.name;
        line.vertices = m.vertexCount;
        line.faces = m.faceCount;
        // Coordinates count only with the faces that index them: 120 coordinates without tfaces0
        // are reported as 0.
        line.tverts0 = m.tverts0 && m.tfaces0 ? m.tvertCount0 : 0;
        line.tverts1 = m.tverts1 && m.tfaces1 ? m.tvertCount1 : 0;
        line.material = o.materialRef;
        // With three materials, references 0 to 2 are found; -1 and 3 are not, and writeText then
        // adds "(none)".
        line.materialFound = o.materialRef >= 0 && static_cast<size_t>(o.materialRef) < model.materials.size();
        // normalsRead may be shorter than the object list; an object past its end counts as not
        // given. Its normals are then "computed" when both face and vertex normals exist,
        // otherwise "none".
        const bool given = i < normalsRead.size() && normalsRead[i];
        line.normals = given ? "read" : (m.faceNormals && m.vertexNormals ? "computed" : "none");
        report.objects.push_back(line);
        report.vertices += m.vertexCount;
        report.faces += m.faceCount;
    }
    for (const Material& material : model.materials) report.subMaterials += material.subMaterialCount;
    report.materials = model.materials.size();
}

// A texture's own verdict. The program stops at the first texture that
// fails; the author is told about each, so the ones after it are loaded here.
TextureLine textureLine(Model& model, size_t i, SceneReport& report) {
    TextureLine line;
    line.path = model.textureNames[i];
    line.checked = true;
    // Pictures the scene file holds itself (glTF buffer views, data URIs).
    const std::vector<unsigned char>* bytes =
        i < model.textureData.size() && !model.textureData[i].empty() ? &model.textureData[i] : nullptr;
    // Tested before the load, and only for pictures that the scene file does not hold itself. A
    // name of exactly kMaxTexturePath characters still passes. ok stays false, so loadScene can
    // pick this line as the failure.
    if (!bytes && std::strlen(model.textureNames[i]) > static_cast<size_t>(kMaxTexturePath)) {
        line.code = "path-too-long";
        line.state = texturePathProblem(model.textureNames[i]);
        return line;
    }
    Texture& texture = model.textures[i];
    // No texture name and no fault means that nothing has loaded this texture yet. One that
    // createTextures loaded is not loaded again, and one that failed keeps its fault for the lines
    // below.
    if (texture.textureName == 0 && texture.status.fault == ImageFault::None) {
        if (bytes)
            texture.loadMemory(model.textureNames[i], bytes->data(), bytes->size(), kRepeat, kFilterType,
                               kNoCompression);
        else
            texture.load(model.textureNames[i], kRepeat, kFilterType, kNoCompression);
    }
    line.ok = texture.textureName != 0 && texture.status.fault == ImageFault::None;
    if (!line.ok) {
        line.code = imageFaultCode(texture.status.fault);
        line.state = imageReason(texture.status);
        return line;
    }
    line.code = line.state = "ok";
    line.width = texture.image.width;
    line.height = texture.image.height;
    line.bytesPerPixel = texture.image.bytesPerPixel;
    // Only a texture that loaded gets here. Its warnings go to the shared verdict with the index
    // and path in front, and leave ok and the exit status alone.
    for (const Warning& w : imageWarnings(line.path, texture.image.bytesPerPixel))
        report.verdict.warnings.push_back({w.code, "texture " + std::to_string(i) + " " + line.path + ": " + w.text});
    return line;
}

// Reads the scene, loads its textures, describes both and then settles the failure. A scene that
// cannot be read returns early; a failed texture does not, so the description is still complete.
// The Model is local and destroyed on return, so the caller must keep the GL session open until
// then.
void loadScene(const InspectOptions& options, SceneReport& report) {
    // Read and prepared as the program reads it, whatever the format.
    Model model;
    scenefile::SceneInfo info;
    if (!scenefile::readScene(options.path.c_str(), scenefile::ReadOptions{}, model, info)) {
        report.verdict.failure = model.lastError;
        report.verdict.failureCode = "scene";
        if (info.format != scenefile::Format::Unknown) report.format = scenefile::formatName(info.format);
        return;
    }
    report.read = true;
    report.format = scenefile::formatName(info.format);
    report.bounds = info.bounds;
    report.lights = info.lights.size();
    report.cameras = info.cameras.size();
    for (const std::string& w : info.warnings) report.verdict.warnings.push_back({"scene", w});
    for (const std::string& w : model.warnings) report.verdict.warnings.push_back({"scene-reader", w});
    const bool withTextures = !options.noTextures;
    // With --no-textures the short circuit skips createTextures and counts as success, so the
    // failure block at the end is skipped too.
    const bool texturesOk = !withTextures || model.createTextures(kFilterType);
    // Kept as the reason to fall back on if no texture line below turns out checked and failed.
    const std::string textureError = texturesOk ? "" : model.lastError;
    // The program stops at a failed texture; the description goes on so
    // that the author sees the whole scene.
    describeObjects(model, info.normalsGiven, report);
    for (size_t i = 0; i < model.textureNames.size(); ++i) {
        // textureLine indexes model.textures, so a null array takes the other branch: the texture
        // is listed as "not loaded", with checked false.
        if (withTextures && model.textures) {
            report.textures.push_back(textureLine(model, i, report));
        } else {
            TextureLine line;
            line.path = model.textureNames[i];
            line.code = "not-checked";
            line.state = withTextures ? "not loaded" : "not checked (--no-textures)";
            report.textures.push_back(line);
        }
    }
    // report.faces was summed by describeObjects, so this test has to follow it. A scene without
    // faces is a warning, not a failure.
    if (report.faces == 0) report.verdict.warnings.push_back(noGeometryWarning(options.path, model, info.format));
    for (const Warning& w : lightmapWarnings(model, info.format)) report.verdict.warnings.push_back(w);

    if (!texturesOk) {
        // The texture the program stops at, in the report's own words.
        report.verdict.failure = textureError;
        report.verdict.failureCode = "texture";
        // Lines are in index order, so the first failed one wins: with texture 0 ok and textures 1
        // and 3 failing, the report names texture 1, with its code in place of the general
        // "texture".
        for (const TextureLine& t : report.textures)
            if (t.checked && !t.ok) {
                report.verdict.failure = "texture " + t.path + ": " + t.state;
                report.verdict.failureCode = t.code;
                break;
            }
    }
}

// Prints objects, totals, textures and the verdict, in that order. When the scene was not read,
// the object and texture lists are empty, so only the verdict's lines appear.
void writeText(const SceneReport& r, std::FILE* out) {
    for (size_t i = 0; i < r.objects.size(); ++i) {
        const ObjectLine& o = r.objects[i];
        std::fprintf(out, "object %zu \"%s\": vertices=%d faces=%d tverts0=%d tverts1=%d material=%d%s normals=%s\n", i,
                     o.name.c_str(), o.vertices, o.faces, o.tverts0, o.tverts1, o.material,
                     o.materialFound ? "" : " (none)", o.normals);
    }
    if (r.read) {
        std::fprintf(out, "objects=%zu vertices=%ld faces=%ld materials=%zu submaterials=%ld textures=%zu\n",
                     r.objects.size(), r.vertices, r.faces, r.materials, r.subMaterials, r.textures.size());
        std::fprintf(out, "format: %s; lights=%zu cameras=%zu\n", r.format.c_str(), r.lights, r.cameras);
        // Corners and size are printed only for bounds that hold something. The size is hi minus
        // lo: x from -1.5 to 2 gives 3.500.
        if (r.bounds.empty)
            std::fprintf(out, "bounds: empty\n");
        else
            std::fprintf(out, "bounds: (%.3f, %.3f, %.3f) to (%.3f, %.3f, %.3f) m, %.3f x %.3f x %.3f m\n",
                         r.bounds.lo.x, r.bounds.lo.y, r.bounds.lo.z, r.bounds.hi.x, r.bounds.hi.y, r.bounds.hi.z,
                         r.bounds.hi.x - r.bounds.lo.x, r.bounds.hi.y - r.bounds.lo.y, r.bounds.hi.z - r.bounds.lo.z);
    }
    for (size_t i = 0; i < r.textures.size(); ++i)
        std::fprintf(out, "texture %zu %s: %s\n", i, r.textures[i].path.c_str(), r.textures[i].state.c_str());
    writeVerdictText(r.verdict, out);
}

// Writes the same record as one object. objects, totals and textures appear even after a failed
// read, empty or zero, so a script still finds those keys; bounds is then left out, and format is
// null if no format was recognised.
void writeJson(const SceneReport& r, std::FILE* out) {
    Json json(out);
    json.beginReport("scene", r.path, r.verdict);
    json.field("read", r.read);
    if (r.format.empty())
        json.null("format");
    else
        json.field("format", r.format);
    if (r.read) {
        // Metres, y up, in the program's world.
        json.beginObject("bounds");
        json.field("empty", r.bounds.empty);
        if (!r.bounds.empty) {
            const Vec3* corners[] = {&r.bounds.lo, &r.bounds.hi};
            const char* names[] = {"min", "max"};
            for (int k = 0; k < 2; ++k) {
                json.beginArray(names[k]);
                json.field(nullptr, static_cast<double>(corners[k]->x));
                json.field(nullptr, static_cast<double>(corners[k]->y));
                json.field(nullptr, static_cast<double>(corners[k]->z));
                json.endArray();
            }
        }
        json.endObject();
    }
    json.beginArray("objects");
    for (size_t i = 0; i < r.objects.size(); ++i) {
        const ObjectLine& o = r.objects[i];
        json.beginObject();
        json.field("index", i);
        json.field("name", o.name);
        json.field("vertices", o.vertices);
        json.field("faces", o.faces);
        json.field("tverts0", o.tverts0);
        json.field("tverts1", o.tverts1);
        json.field("material", o.material);
        json.field("materialFound", o.materialFound);
        json.field("normals", o.normals);
        json.endObject();
    }
    json.endArray();
    json.beginObject("totals");
    json.field("objects", r.objects.size());
    // Json::field has no overload for long, and a plain long would be ambiguous between the
    // others, so the sums are converted here.
    json.field("vertices", static_cast<long long>(r.vertices));
    json.field("faces", static_cast<long long>(r.faces));
    json.field("materials", r.materials);
    json.field("submaterials", static_cast<long long>(r.subMaterials));
    json.field("textures", r.textures.size());
    json.field("lights", r.lights);
    json.field("cameras", r.cameras);
    json.endObject();
    json.beginArray("textures");
    for (size_t i = 0; i < r.textures.size(); ++i) {
        const TextureLine& t = r.textures[i];
        json.beginObject();
        json.field("index", i);
        json.field("path", t.path);
        json.field("checked", t.checked);
        json.field("ok", t.ok);
        json.field("code", t.code);
        json.field("state", t.state);
        // The sizes are left out for a texture that did not load, so that zeros are not taken for
        // real dimensions.
        if (t.ok) {
            json.field("width", t.width);
            json.field("height", t.height);
            json.field("bytesPerPixel", t.bytesPerPixel);
        }
        json.endObject();
    }
    json.endArray();
    json.endObject();
}

}  // namespace

// Runs one scene inspection and returns 0 or 1 from the verdict. The report is written on each
// path, also when no GL session could be started.
int inspectScene(const InspectOptions& options, std::FILE* out) {
    // Boxes are written to standard error and never wait for a person.
    setenv("LUMIVAR_NONINTERACTIVE", "1", 1);
    SceneReport report;
    report.path = options.path;
    std::string reason;
    const bool withTextures = !options.noTextures;
    // Only textures need the GL session: with --no-textures the start is not attempted, and
    // loadScene runs without one.
    if (withTextures && !startGlSession(reason)) {
        report.verdict.failure = reason;
        report.verdict.failureCode = "no-context";
    } else {
        loadScene(options, report);  // textures are released while the context still exists
        if (withTextures) stopGlSession();
    }
    if (options.json)
        writeJson(report, out);
    else
        writeText(report, out);
    return report.verdict.status();
}
