// The glTF reader's entry: the container read and parsed, then the stages
// in order. The one place that catches: a fault anywhere inside becomes
// "FILE, PLACE: REASON".
#include <cstring>
#include <memory>
#include <new>

#include "scenefile/gltf_local.h"
#include "scenefile/scenefile_local.h"

namespace scenefile {

namespace gltf {

namespace {

void checkAsset(Object root) {
    Object asset;
    if (!memberObject(root, "", "asset", asset)) raise("/asset", "missing: not a glTF 2.0 file");
    const std::string version = memberString(asset, "/asset", "version");
    if (version.empty() || version[0] != '2' || (version.size() > 1 && version[1] != '.'))
        raise("/asset/version", "glTF \"" + version + "\" is not read; only 2.x is");
}

void read(Document& doc) {
    size_t jsonLength = 0;
    const std::unique_ptr<unsigned char[]> text = readContainer(doc, jsonLength);
    simdjson::dom::parser parser;  // holds the DOM every stage reads
    doc.root = parseJson(doc, parser, text.get(), jsonLength);
    checkAsset(doc.root);
    doc.accessors = arrayObjects(doc.root, "accessors");
    doc.bufferViews = arrayObjects(doc.root, "bufferViews");
    doc.nodes = arrayObjects(doc.root, "nodes");
    doc.meshes = arrayObjects(doc.root, "meshes");
    doc.materialObjects = arrayObjects(doc.root, "materials");
    doc.textures = arrayObjects(doc.root, "textures");
    doc.images = arrayObjects(doc.root, "images");
    doc.cameras = arrayObjects(doc.root, "cameras");
    doc.scenes = arrayObjects(doc.root, "scenes");

    checkRequiredExtensions(doc);
    readBuffers(doc);
    readBufferViews(doc);
    readMaterials(doc);
    readSceneTree(doc);

    Model& model = *doc.model;
    if (!model.textureData.empty()) model.textureData.resize(model.textureNames.size());
}

}  // namespace

}  // namespace gltf

int readGltfScene(const char* path, const ReadOptions& options, Model& model, SceneInfo& info) {
    setDirectory(model, path);
    model.loadLightmaps = options.loadLightmaps;
    info.swapAxes = 0;  // glTF is metres with +Y up: the program's world already
    info.scale = 1.0f;
    gltf::Document doc;
    doc.path = path;
    const char* slash = std::strrchr(path, '/');
    doc.fileName = slash ? slash + 1 : path;
    doc.options = &options;
    doc.model = &model;
    doc.info = &info;
    try {
        gltf::read(doc);
    } catch (const gltf::GltfError& e) {
        return fail(model, path, e.place, e.reason);
    } catch (const std::bad_alloc&) {
        return fail(model, path, "", "out of memory");
    } catch (const std::exception& e) {
        return fail(model, path, "", e.what());
    }
    return 1;
}

}  // namespace scenefile
