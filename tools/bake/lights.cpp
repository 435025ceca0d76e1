// Lights of the bake: the scene's light objects, the options' sky and suns,
// glowing materials, and the default light of a scene that has none
// (default_light.cpp).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "bake_job.h"
#include "image/image.h"
#include "model/model.h"
#include "scenefile/scene_file.h"

namespace bake {

namespace {

// Without a texture or a readable one, a material reflects this much.
constexpr float kDefaultAlbedo = 0.6f;
// Far lights' shadow edges: about the sun's angular radius.
constexpr float kSunAngularRadius = 0.01f;
constexpr float kDegrees = 3.14159265358979f / 180.0f;
// glTF's lights are photometric: candela for point and spot lights, which
// at 1 m is their illuminance in lux, and lux for directional ones. The
// bake's unit is what a white surface shows at full brightness; one of it is
// taken as 683 x pi lux, the radiometric watt per square metre that
// modellers' renderers show at that brightness once divided by pi (a
// 100 W Blender lamp, exported as 5435 cd, gives 2.5 at 1 m).
constexpr float kLuxPerBakeUnit = 683.0f * 3.14159265358979f;

std::string where(const scenefile::SceneLight& l) { return "light \"" + l.name + "\" (" + l.place + ")"; }

// glTF's lights are photometric; the ASCII export's intensity is a factor
// already in the bake's unit, and so are the colours assimp gives (it folds
// each format's own intensity, a modeller's factor, into them).
float bakeUnits(const scenefile::SceneInfo& info) {
    const bool photometric = info.format == scenefile::Format::Gltf || info.format == scenefile::Format::Glb;
    return photometric ? 1.0f / kLuxPerBakeUnit : 1.0f;
}

}  // namespace

bool meanOfImage(const char* path, Vec3& mean) {
    Image image = readImage(path);
    if (!image.pixels) return false;
    double s[3] = {0, 0, 0};
    const size_t n = static_cast<size_t>(image.width) * image.height;
    for (size_t i = 0; i < n; ++i) {
        const unsigned char* p = image.pixels + i * image.bytesPerPixel;
        for (int k = 0; k < 3; ++k) s[k] += p[image.bytesPerPixel >= 3 ? (image.bgrOrder ? 2 - k : k) : 0];
    }
    std::free(image.pixels);
    const double d = 255.0 * static_cast<double>(n);
    mean = {static_cast<float>(s[0] / d), static_cast<float>(s[1] / d), static_cast<float>(s[2] / d)};
    return true;
}

std::vector<Vec3> objectAlbedo(const Model& model) {
    std::vector<Vec3> albedo;
    for (const GeomObject& o : model.objects) {
        const Material* m = baseMaterial(model, o);
        Vec3 a{kDefaultAlbedo, kDefaultAlbedo, kDefaultAlbedo};
        Vec3 mean;
        if (m && m->textureIndex >= 0 && m->textureIndex < static_cast<int>(model.textureNames.size()) &&
            meanOfImage(model.textureNames[m->textureIndex], mean)) {
            a = mean * kAlbedoScale;
        } else if (m && m->diffuse[3] > 0.0f) {
            a = Vec3{m->diffuse[0], m->diffuse[1], m->diffuse[2]} * kAlbedoScale;
        }
        albedo.push_back(a);
    }
    return albedo;
}

bool addLights(const scenefile::SceneInfo& info, const Model& model, const Options& options,
               const std::vector<Vec3>& albedo, lightbake::BakeScene& scene, std::vector<std::string>& notes,
               std::string& error) {
    using Kind = scenefile::SceneLight::Kind;
    const float unit = bakeUnits(info);
    for (const scenefile::SceneLight& l : info.lights) {
        if (!l.badValue.empty()) {
            error = where(l) + ": " + l.badValue + " is not a finite number";
            return false;
        }
        if (!l.on) {
            notes.push_back(where(l) + " is switched off: not baked");
            continue;
        }
        Vec3 colour = l.colour * l.intensity;
        if (unit != 1.0f) colour = colour * unit;
        if (l.kind == Kind::Point || l.kind == Kind::Spot) {
            lightbake::SphereLight lamp;
            lamp.centre = l.position;
            lamp.radius = options.lightRadius;
            lamp.intensity = colour;
            lamp.castsShadows = l.castsShadows;
            if (l.kind == Kind::Spot) {
                lamp.spot = true;
                lamp.spotDirection = l.direction;
                const float falloff = std::max(l.falloffDegrees, l.hotspotDegrees + 0.5f);
                lamp.cosHotspot = std::cos(0.5f * l.hotspotDegrees * kDegrees);
                lamp.cosFalloff = std::cos(0.5f * falloff * kDegrees);
            }
            scene.lamps.push_back(lamp);
        } else if (l.kind == Kind::Directional) {
            lightbake::Sun sun;
            sun.toSun = -l.direction;
            sun.angularRadius = kSunAngularRadius;
            sun.irradiance = colour;
            sun.castsShadows = l.castsShadows;
            scene.suns.push_back(sun);
        } else {
            notes.push_back(where(l) + " is of type \"" + l.typeName + "\", which the baker does not know: not baked");
        }
    }
    for (const lightbake::Sun& sun : options.suns) scene.suns.push_back(sun);
    if (options.skyGiven) scene.sky = options.sky;

    bool glows = false;
    for (size_t i = 0; i < model.objects.size(); ++i) {
        const Material* m = baseMaterial(model, model.objects[i]);
        if (!scene.objects[i].emissive || !m) continue;
        scene.objects[i].emission = albedo[i] * (m->selfIllum / kAlbedoScale);
        glows = true;
    }

    if (scene.lamps.empty() && scene.suns.empty() && !options.skyGiven && !glows)
        addDefaultLight(options, scene, notes);
    return true;
}

}  // namespace bake
