// Extensions the file requires (refused by name unless read), and what
// travels beside the Model: cameras and KHR_lights_punctual lights, each
// placed by the node that uses it, in node-tree order.
#include <cmath>

#include "scenefile/gltf_local.h"

namespace scenefile {
namespace gltf {

namespace {

// checkRequiredExtensions compares whole names against this list. The Draco entry depends on the
// build, so a file one build accepts can be refused by another.
const char* const kRead[] = {
    "KHR_mesh_quantization",      "KHR_texture_transform",           "KHR_materials_pbrSpecularGlossiness",
    "KHR_lights_punctual",        "KHR_materials_emissive_strength", "MOZ_lightmap",
    "FB_materials_lightmap",
#if defined(LUMIVAR_HAVE_DRACO)
    "KHR_draco_mesh_compression",
#endif
};

constexpr double kDegreesPerRadian = 57.29577951308232;

// The matrix is column-major with its translation in w[12] to w[14]. The bottom row is not read,
// so there is no perspective divide.
Vec3 transformPoint(const double* w, double x, double y, double z) {
    return Vec3(static_cast<float>(w[0] * x + w[4] * y + w[8] * z + w[12]),
                static_cast<float>(w[1] * x + w[5] * y + w[9] * z + w[13]),
                static_cast<float>(w[2] * x + w[6] * y + w[10] * z + w[14]));
}

// A direction through the world matrix, unit length (the given one when it collapses).
Vec3 transformDirection(const double* w, double x, double y, double z) {
    // The translation is left out, since a direction has no position. Under a uniform scale of 2,
    // (0, 0, -1) becomes (0, 0, -2) with length 2, and the division brings it back to (0, 0, -1).
    double dx = w[0] * x + w[4] * y + w[8] * z, dy = w[1] * x + w[5] * y + w[9] * z,
           dz = w[2] * x + w[6] * y + w[10] * z;
    const double len = std::sqrt(dx * dx + dy * dy + dz * dz);
    // Written as a negation so that a NaN length also takes this branch.
    if (!(len > 0.0) || !std::isfinite(len))
        return Vec3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
    return Vec3(static_cast<float>(dx / len), static_cast<float>(dy / len), static_cast<float>(dz / len));
}

bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Fills doc.lights on the first call and hands back the same list afterwards. lightsRead is needed
// because an empty list is a valid result and cannot tell "not read yet" from "no lights".
const std::vector<Object>& punctualLights(Document& doc) {
    std::vector<Object>& out = doc.lights;
    if (doc.lightsRead) return out;
    doc.lightsRead = true;
    Object ext, punctual;
    if (!memberObject(doc.root, "", "extensions", ext)) return out;
    if (!memberObject(ext, "/extensions", "KHR_lights_punctual", punctual)) return out;
    Array lights;
    if (!memberArray(punctual, "/extensions/KHR_lights_punctual", "lights", lights)) return out;
    // out.size() is the index of the light about to be added, so a bad entry is named by its place
    // in the JSON.
    for (Element e : lights)
        out.push_back(asObject(e, "/extensions/KHR_lights_punctual/lights/" + std::to_string(out.size())));
    return out;
}

}  // namespace

// A file without the list passes; otherwise the first name not in kRead ends the load.
void checkRequiredExtensions(Document& doc) {
    Array required;
    if (!memberArray(doc.root, "", "extensionsRequired", required)) return;
    size_t i = 0;
    for (Element e : required) {
        const std::string place = "/extensionsRequired/" + std::to_string(i++);
        std::string_view name;
        if (e.get_string().get(name) != simdjson::SUCCESS) raise(place, "not a string");
        bool known = false;
        for (const char* k : kRead) known = known || name == k;
        if (known) continue;
        // Reached only when kRead was built without the Draco entry, so the message can blame the
        // build and not the file.
        if (name == "KHR_draco_mesh_compression")
            raise(place,
                  "the file requires KHR_draco_mesh_compression, which this build does not read (built "
                  "without libdraco)");
        raise(place, "the file requires the extension " + std::string(name) + ", which is not read");
    }
}

// addLight uses its index without a range check, so callers have to keep it below this count.
size_t lightCount(Document& doc) { return punctualLights(doc).size(); }

void addLight(Document& doc, uint64_t index, const Placement& p) {
    const std::vector<Object>& lights = punctualLights(doc);
    const Object o = lights[index];
    const std::string path = "/extensions/KHR_lights_punctual/lights/" + std::to_string(index);
    SceneLight light;
    light.name = memberString(o, path, "name");
    light.typeName = memberString(o, path, "type");
    light.place = path;
    // An unfamiliar type is not an error here: the light is kept as Unknown with its typeName.
    if (light.typeName == "point")
        light.kind = SceneLight::Kind::Point;
    else if (light.typeName == "spot")
        light.kind = SceneLight::Kind::Spot;
    else if (light.typeName == "directional")
        light.kind = SceneLight::Kind::Directional;
    else
        light.kind = SceneLight::Kind::Unknown;
    // memberNumbers leaves the array alone when the member is absent, so a light without a colour
    // stays white.
    double colour[3] = {1, 1, 1};
    memberNumbers(o, path, "color", colour, 3);
    light.colour = Vec3(static_cast<float>(colour[0]), static_cast<float>(colour[1]), static_cast<float>(colour[2]));
    light.intensity = static_cast<float>(memberNumber(o, path, "intensity", 1.0));
    light.range = static_cast<float>(memberNumber(o, path, "range", 0.0));
    Object spot;
    if (memberObject(o, path, "spot", spot)) {
        const double inner = memberNumber(spot, path + "/spot", "innerConeAngle", 0.0);
        const double outer = memberNumber(spot, path + "/spot", "outerConeAngle", 0.7853981633974483);
        // SceneLight's cones are whole angles in degrees; glTF's are half angles in radians.
        light.hotspotDegrees = static_cast<float>(2.0 * inner * kDegreesPerRadian);
        // The default outer angle of pi/4 gives 2 * 0.7854 * 57.2958, or 90 degrees.
        light.falloffDegrees = static_cast<float>(2.0 * outer * kDegreesPerRadian);
    } else if (light.kind == SceneLight::Kind::Spot) {
        // The same cones that an empty spot object would give.
        light.hotspotDegrees = 0.0f;
        light.falloffDegrees = 90.0f;
    }
    light.position = transformPoint(p.world, 0, 0, 0);
    // glTF lights shine along their node's local -Z.
    light.direction = transformDirection(p.world, 0, 0, -1);
    // memberNumber has already refused non-finite doubles, but a finite one can be too large for a
    // float, such as 1e39. The light is still added, with the trouble noted in badValue.
    if (!finite(light.position) || !finite(light.colour) || !std::isfinite(light.intensity))
        light.badValue = "a position, colour or intensity that is not finite";
    doc.info->lights.push_back(light);
}

void addCamera(Document& doc, uint64_t index, uint64_t node, const Placement& p, const std::string& nodeName) {
    const Object o = doc.cameras[index];
    const std::string path = indexPath("cameras", index);
    SceneCamera camera;
    // The node's name is the one people give (exporters name the camera's data).
    camera.name = nodeName.empty() ? memberString(o, path, "name") : nodeName;
    camera.place = indexPath("nodes", node);
    const std::string type = memberString(o, path, "type");
    Object projection;
    if (type == "perspective") {
        if (!memberObject(o, path, "perspective", projection)) raise(path, "a perspective camera without perspective");
        camera.yfov = static_cast<float>(memberNumber(projection, path + "/perspective", "yfov", 0.7854));
        // The bounds are in radians, and the negated comparison refuses NaN as well as 0 and
        // below.
        if (!(camera.yfov > 0.0f) || camera.yfov >= 3.14159f)
            raise(path + "/perspective/yfov", "a field of view outside 0 to pi");
    } else if (type == "orthographic") {
        // A perspective camera has a yfov above 0, so 0 marks the orthographic ones.
        camera.yfov = 0.0f;
    } else {
        raise(path + "/type", "\"" + type + "\" is neither perspective nor orthographic");
    }
    camera.position = transformPoint(p.world, 0, 0, 0);
    // glTF cameras look along local -Z with +Y up. Each vector is normalised on its own, so a
    // sheared node can leave the two not perpendicular.
    camera.forward = transformDirection(p.world, 0, 0, -1);
    camera.up = transformDirection(p.world, 0, 1, 0);
    // Unlike a light, which is kept with a note, a camera with a bad position stops the load.
    if (!finite(camera.position)) raise(camera.place, "the camera's position is not finite");
    doc.info->cameras.push_back(camera);
}

}  // namespace gltf
}  // namespace scenefile
