// The charts packed into one atlas per object at one texel size for the
// whole scene. Without --texel the size starts at the default and grows only
// as far as the largest object needs to fit an atlas of --max-atlas: a user
// who asks for nothing gets a bake, at the finest density that fits, and one
// line says what was chosen and why.
#include <cmath>
#include <cstdio>

#include "bake_job.h"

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

}  // namespace

bool packScene(Options& options, lightbake::BakeScene& scene, lightbake::PackResult& packed,
               std::vector<std::string>& notes, std::string& error) {
    lightbake::PackLimits limits;
    limits.maxSide = options.maxAtlas;
    limits.shrinkToFit = false;
    limits.gutter = lightbake::kGutter;
    setDensity(scene, options.texel);
    packed = lightbake::packCharts(scene, limits);
    std::string widest;  // the object that set the texel size
    // Each round fits the first object that did not fit; the size only grows,
    // so the rounds end.
    while (!packed.ok && !options.texelGiven && packed.fittingTexelsPerMetre > 0.0f) {
        widest = scene.objects[packed.failedObject].name;
        options.texel = texelThatFits(packed.fittingTexelsPerMetre);
        setDensity(scene, options.texel);
        packed = lightbake::packCharts(scene, limits);
    }
    if (!packed.ok) {
        error = tooLarge(scene, packed, options);
        return false;
    }
    if (!widest.empty()) {
        char line[300];
        std::snprintf(line, sizeof line,
                      "texel %g m, the finest at which object \"%s\" fits a %d x %d atlas (--texel or --max-atlas "
                      "ask for another)",
                      options.texel, widest.c_str(), options.maxAtlas, options.maxAtlas);
        notes.push_back(line);
    }
    return true;
}

}  // namespace bake
