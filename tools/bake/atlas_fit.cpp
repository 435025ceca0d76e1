// The charts packed into one atlas per object at one texel size for the
// whole scene. Without --texel the size starts at the default and grows only
// as far as the largest object needs to fit an atlas of --max-atlas: a user
// who asks for nothing gets a bake, at the finest density that fits, and one
// line says what was chosen and why. An object that still does not fit (at
// the --texel asked for, or with more charts than any atlas holds) is baked
// as several (object_split.cpp), and one line says so.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "bake_job.h"
#include "model/model.h"

namespace bake {

namespace {

// A texel size a little above 1 / density, rounded up to two significant
// figures, so that the size said and written is a plain number.
float texelThatFits(float density) {
    const float t = 1.0f / density;
    const float step = std::pow(10.0f, std::floor(std::log10(t)) - 1.0f);
    return std::ceil(t / step) * step;
}

void setDensity(lightbake::BakeScene& scene, float texel) {
    for (lightbake::BakeObject& o : scene.objects)
        if (o.fixedWidth == 0) o.texelsPerMetre = 1.0f / texel;
}

std::string tooLarge(const lightbake::BakeScene& scene, const lightbake::PackResult& packed, const Options& options) {
    const std::string& name = scene.objects[packed.failedObject].name;
    char why[400];
    if (packed.fittingTexelsPerMetre > 0.0f)
        std::snprintf(why, sizeof why,
                      "object \"%s\" needs an atlas over %d x %d at texel %g m; texel %g m would fit "
                      "(or raise --max-atlas)",
                      name.c_str(), options.maxAtlas, options.maxAtlas, options.texel,
                      texelThatFits(packed.fittingTexelsPerMetre));
    else
        std::snprintf(why, sizeof why, "object \"%s\" has more charts than a %d x %d atlas holds at any texel size",
                      name.c_str(), options.maxAtlas, options.maxAtlas);
    return why;
}

// Whether cutting `o` can make it fit: every chart takes its least texels
// and gutters, and no part is smaller than its largest face. (Without this,
// an object of many faces each too large would be cut face by face.)
bool partsCanFit(const GeomObject& o, const Options& options) {
    const lightbake::PackLimits limits;
    const int frame = 2 * lightbake::kGutter;
    if (limits.minChartTexels + frame > options.maxAtlas) return false;
    const Mesh& m = o.mesh;
    float longest = 0.0f;
    for (int f = 0; f < m.faceCount; ++f) {
        const uint16_t c[3] = {m.faces[f].a, m.faces[f].b, m.faces[f].c};
        for (int k = 0; k < 3; ++k) {
            const Vec3 &a = m.vertices[c[k]], &b = m.vertices[c[(k + 1) % 3]];
            longest = std::max(longest, length(Vec3{b.x - a.x, b.y - a.y, b.z - a.z}));
        }
    }
    // An edge spans at least 1 / sqrt 2 of its length along one of its chart's sides.
    return longest * 0.7071f / options.texel + static_cast<float>(frame) <= static_cast<float>(options.maxAtlas);
}

}  // namespace

bool packScene(Model& model, CornerNormals& normals, Options& options, lightbake::BakeScene& scene,
               std::vector<ObjectCharts>& charts, lightbake::PackResult& packed, std::vector<std::string>& notes,
               std::string& error) {
    lightbake::PackLimits limits;
    limits.maxSide = options.maxAtlas;
    limits.shrinkToFit = false;
    limits.gutter = lightbake::kGutter;
    std::vector<size_t> origin(model.objects.size());  // the input's object each object comes from
    for (size_t i = 0; i < origin.size(); ++i) origin[i] = i;
    std::vector<std::string> names;
    for (const GeomObject& o : model.objects) names.push_back(o.name);
    scene = lightbake::BakeScene{};
    charts = chartScene(model, options, scene, normals);
    std::string widest;  // the object that set the texel size
    for (;;) {
        setDensity(scene, options.texel);
        packed = lightbake::packCharts(scene, limits);
        // Each round fits the first object that did not fit; the size only
        // grows, so the rounds end.
        while (!packed.ok && !options.texelGiven && packed.fittingTexelsPerMetre > 0.0f) {
            widest = scene.objects[packed.failedObject].name;
            options.texel = texelThatFits(packed.fittingTexelsPerMetre);
            setDensity(scene, options.texel);
            packed = lightbake::packCharts(scene, limits);
        }
        if (packed.ok) break;
        // Too large at the size asked for, or too many charts at any size:
        // in two, and again while a part does not fit. Every cut leaves
        // fewer faces in each part, down to one.
        const size_t failed = static_cast<size_t>(packed.failedObject);
        if (!partsCanFit(model.objects[failed], options) || !splitObject(model, normals, failed, charts[failed])) {
            error = tooLarge(scene, packed, options);
            return false;
        }
        origin.insert(origin.begin() + static_cast<std::ptrdiff_t>(failed) + 1, origin[failed]);
        scene = lightbake::BakeScene{};
        charts = chartScene(model, options, scene, normals);
    }
    if (!widest.empty()) {
        char line[300];
        std::snprintf(line, sizeof line,
                      "texel %g m, the finest at which object \"%s\" fits a %d x %d atlas (--texel or --max-atlas "
                      "ask for another)",
                      options.texel, widest.c_str(), options.maxAtlas, options.maxAtlas);
        notes.push_back(line);
    }
    // Parts are named after their object, numbered in order.
    std::vector<int> parts(names.size(), 0), numbered(names.size(), 0);
    for (size_t o : origin) ++parts[o];
    for (size_t i = 0; i < origin.size(); ++i) {
        const size_t o = origin[i];
        if (parts[o] < 2) continue;
        GeomObject& g = model.objects[i];
        const std::string name = names[o].substr(0, sizeof g.name - 20) + " part " + std::to_string(++numbered[o]);
        std::copy(name.c_str(), name.c_str() + name.size() + 1, g.name);
        scene.objects[i].name = g.name;
        if (numbered[o] < parts[o]) continue;
        char line[400];
        std::snprintf(line, sizeof line,
                      "object \"%s\" is baked as %d objects (\"%s part 1\" to \"%s part %d\"), each with its own "
                      "lightmap: at texel %g m it needs more than one %d x %d atlas",
                      names[o].c_str(), parts[o], names[o].c_str(), names[o].c_str(), parts[o], options.texel,
                      options.maxAtlas, options.maxAtlas);
        notes.push_back(line);
    }
    return true;
}

}  // namespace bake
