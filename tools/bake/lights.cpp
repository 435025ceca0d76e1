// Lights of the bake: the scene's light objects, the options' sky and suns,
// glowing materials, and the default light of a scene that has none.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "bake_job.h"
#include "image/image.h"
#include "model/model.h"

namespace bake {

namespace {

using lightbake::normalize;

// The file's z-up tenths of a metre to the program's y-up metres, as the
// program's reader swaps and scales.
constexpr float kFileScale = 0.1f;
// File y runs into the screen, so it becomes world -z, which keeps the handedness: a file point
// (10, 20, 30) lands at (1, 3, -2).
V3 worldPoint(FileVec p) { return V3{p.x, p.z, -p.y} * kFileScale; }
V3 worldDirection(FileVec d) { return normalize(V3{d.x, d.z, -d.y}); }

// Reflectance is a little under a texture's mean: pictures carry some
// shading of their own.
constexpr float kAlbedoScale = 0.85f;
// Without a texture or a readable one, a material reflects this much.
constexpr float kDefaultAlbedo = 0.6f;
// The default light gives this irradiance at the scene's half-diagonal.
constexpr float kDefaultIrradiance = 0.6f;
// Far lights' shadow edges: about the sun's angular radius.
constexpr float kSunAngularRadius = 0.01f;
constexpr float kDegrees = 3.14159265358979f / 180.0f;

std::string where(const LightRecord& l) {
    return "light \"" + l.name + "\" (line " + std::to_string(l.line) + ")";
}

// The direction a spot or directional light shines along.
V3 shineDirection(const LightRecord& l) {
    // A target wins over the light's own axis. One that coincides with the light gives no
    // direction to normalize, so the length test falls through to the axis, and the light shines
    // down its local -z.
    if (l.hasTarget) {
        const V3 d = worldPoint(l.target) - worldPoint(l.position);
        if (lightbake::length(d) > 0.0f) return normalize(d);
    }
    return -worldDirection(l.axisZ);
}

// On false `mean` is left untouched and the caller falls back to another colour; on true each
// channel lies in 0..1.
bool meanOfImage(const char* path, V3& mean) {
    Image image = readImage(path);
    if (!image.pixels) return false;
    double s[3] = {0, 0, 0};
    const size_t n = static_cast<size_t>(image.width) * image.height;
    for (size_t i = 0; i < n; ++i) {
        const unsigned char* p = image.pixels + i * image.bytesPerPixel;
        // With fewer than three bytes a pixel, byte 0 feeds all three sums and the mean comes out
        // grey. In BGR order red (k = 0) is read from byte 2.
        for (int k = 0; k < 3; ++k) s[k] += p[image.bytesPerPixel >= 3 ? (image.bgrOrder ? 2 - k : k) : 0];
    }
    std::free(image.pixels);
    const double d = 255.0 * static_cast<double>(n);
    mean = {static_cast<float>(s[0] / d), static_cast<float>(s[1] / d), static_cast<float>(s[2] / d)};
    return true;
}

}  // namespace

// One entry per object, in model order, because addLights indexes the result by object number.
std::vector<V3> objectAlbedo(const Model& model) {
    std::vector<V3> albedo;
    for (const GeomObject& o : model.objects) {
        const Material* m = baseMaterial(model, o);
        V3 a{kDefaultAlbedo, kDefaultAlbedo, kDefaultAlbedo};
        V3 mean;
        // The index test must come first, as it guards the lookup of the name. An image that can't
        // be read falls through to the diffuse colour.
        if (m && m->textureIndex >= 0 && m->textureIndex < static_cast<int>(model.textureNames.size()) &&
            meanOfImage(model.textureNames[m->textureIndex], mean)) {
            a = mean * kAlbedoScale;
        } else if (m && m->diffuse[3] > 0.0f) {
            a = V3{m->diffuse[0], m->diffuse[1], m->diffuse[2]} * kAlbedoScale;
        }
        albedo.push_back(a);
    }
    return albedo;
}

// Run this after chartScene: it reads the emissive flags of scene.objects by model index, and the
// patches to place the default light. On false, lights ahead of the bad one are already in
// `scene`.
bool addLights(const SceneText& text, const Model& model, const Options& options, const std::vector<V3>& albedo,
               lightbake::BakeScene& scene, std::vector<std::string>& notes, std::string& error) {
    for (const LightRecord& l : text.lights) {
        // Tested before the on switch, so even a light that is switched off stops the bake if it
        // holds a bad value.
        if (!l.badValue.empty()) {
            error = where(l) + ": " + l.badValue + " is not a finite number";
            return false;
        }
        if (!l.on) {
            notes.push_back(where(l) + " is switched off: not baked");
            continue;
        }
        const V3 colour = V3{l.colour.x, l.colour.y, l.colour.z} * l.intensity;
        const bool omni = l.type == "Omni", spot = l.type == "Target" || l.type == "Free";
        const bool far = l.type == "Directional" || l.type == "TargetDirect" || l.type == "FreeDirect";
        if (omni || spot) {
            lightbake::SphereLight lamp;
            lamp.centre = worldPoint(l.position);
            lamp.radius = options.lightRadius;
            lamp.intensity = colour;
            lamp.castsShadows = l.shadows;
            if (spot) {
                lamp.spot = true;
                lamp.spotDirection = shineDirection(l);
                // Keeps the outer cone at least half a degree wider than the inner one, so the two
                // cosines differ: hotspot 45 with falloff 45 becomes 45 and 45.5. Both are full
                // cone angles, hence the halving below.
                const float falloff = std::max(l.falloff, l.hotspot + 0.5f);
                lamp.cosHotspot = std::cos(0.5f * l.hotspot * kDegrees);
                lamp.cosFalloff = std::cos(0.5f * falloff * kDegrees);
            }
            scene.lamps.push_back(lamp);
        } else if (far) {
            lightbake::Sun sun;
            // shineDirection follows the light's travel; a Sun stores the way back towards it.
            sun.toSun = -shineDirection(l);
            sun.angularRadius = kSunAngularRadius;
            sun.irradiance = colour;
            sun.castsShadows = l.shadows;
            scene.suns.push_back(sun);
        } else {
            notes.push_back(where(l) + " is of type \"" + l.type + "\", which the baker does not know: not baked");
        }
    }
    // Suns from the options add to the scene's own and replace none.
    for (const lightbake::Sun& sun : options.suns) scene.suns.push_back(sun);
    if (options.skyGiven) scene.sky = options.sky;

    bool glows = false;
    for (size_t i = 0; i < model.objects.size(); ++i) {
        const Material* m = baseMaterial(model, model.objects[i]);
        if (!scene.objects[i].emissive || !m) continue;
        // Texture and diffuse reflectances already carry kAlbedoScale, and dividing takes it out
        // again: a mean of 0.5 is stored as 0.425, and with selfIllum 0.4 emits 0.2.
        scene.objects[i].emission = albedo[i] * (m->selfIllum / kAlbedoScale);
        glows = true;
    }

    // Tested last, once every source is in. A scene whose lights are all switched off gets the
    // default light too, while a sky given as black still counts as a light.
    if (scene.lamps.empty() && scene.suns.empty() && !options.skyGiven && !glows) {
        // Inverted bounds: the first vertex sets both ends, and with no vertices mn.x stays above
        // mx.x, which the test below relies on.
        V3 mn{1e30f, 1e30f, 1e30f}, mx{-1e30f, -1e30f, -1e30f};
        for (const lightbake::Patch& p : scene.patches)
            for (const lightbake::Vertex& v : p.verts) {
                mn = lightbake::vmin(mn, v.pos);
                mx = lightbake::vmax(mx, v.pos);
            }
        if (mn.x > mx.x) return true;  // nothing to light
        const V3 centre{0.5f * (mn.x + mx.x), mn.y + 0.75f * (mx.y - mn.y), 0.5f * (mn.z + mx.z)};
        const float r = 0.5f * lightbake::length(mx - mn);
        lightbake::SphereLight lamp;
        lamp.centre = centre;
        lamp.radius = options.lightRadius;
        // Undoes the inverse-square falloff: at r = 5 the intensity is 0.6 x 25 = 15, and 15 / 25
        // gives 0.6 again at that distance.
        const float i = kDefaultIrradiance * r * r;
        lamp.intensity = {i, i, i};
        scene.lamps.push_back(lamp);
        char line[200];
        std::snprintf(line, sizeof line,
                      "the scene has no lights: baking with one white omni light at (%.2f, %.2f, %.2f), intensity %.2f",
                      centre.x, centre.y, centre.z, i);
        notes.push_back(line);
    }
    return true;
}

}  // namespace bake
