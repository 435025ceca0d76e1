// The report's quality figures: per object, and the summary line that says
// when something looks wrong.
#include <cstdio>
#include <string>

#include "bake_job.h"

namespace bake {

namespace {

// An object's lightmap lies at the ambient level when its 99th percentile
// is within this many levels of it: no lamp, sun, opening or bounce reached it.
constexpr float kAmbientSlack = 1.0f;

}  // namespace

std::string objectQuality(const BakeFigures& figures, size_t object) {
    if (object >= figures.levels.size() || figures.levels[object].texels == 0) return "";
    const lightbake::LevelStats& st = figures.levels[object];
    char buf[160];
    std::string grain = "      ";
    if (object < figures.grain.size()) {
        std::snprintf(buf, sizeof buf, "  grain %4.2f", figures.grain[object]);
        grain = buf;
    }
    std::snprintf(buf, sizeof buf, "%s  clipped %5.2f %%  black %5.2f %%  levels %3d-%3d", grain.c_str(),
                  100.0f * st.clipped, 100.0f * st.black, st.p1, st.p99);
    return buf;
}

std::string qualitySummary(const lightbake::BakeScene& scene, const BakeFigures& figures) {
    std::string wrong;
    auto add = [&](const std::string& s) { wrong += (wrong.empty() ? "" : "; ") + s; };
    long long texels = 0;
    double clipped = 0.0;
    std::string ambientOnly;
    for (size_t o = 0; o < figures.levels.size() && o < scene.objects.size(); ++o) {
        const lightbake::LevelStats& st = figures.levels[o];
        if (scene.objects[o].emissive || st.texels == 0) continue;
        texels += st.texels;
        clipped += static_cast<double>(st.clipped) * static_cast<double>(st.texels);
        if (static_cast<float>(st.p99) <= figures.ambientLevel + kAmbientSlack)
            ambientOnly += (ambientOnly.empty() ? "" : ", ") + scene.objects[o].name;
    }
    char buf[200];
    if (texels > 0 && clipped > kClippedWarning * static_cast<double>(texels)) {
        std::snprintf(buf, sizeof buf,
                      "%.1f %% of the texels clipped to white (over %.1f %%: the lights are too strong)",
                      100.0 * clipped / static_cast<double>(texels), 100.0 * kClippedWarning);
        add(buf);
    }
    // Without an ambient term such an object is simply unlit.
    if (!ambientOnly.empty())
        add((figures.ambientLevel < kAmbientSlack ? "no light reaches " : "only ambient light on ") + ambientOnly);
    for (int lamp : figures.enclosedLamps) {
        const Vec3 c = scene.lamps[lamp].centre;
        std::snprintf(buf, sizeof buf, "light %d at (%.2f, %.2f, %.2f) lies inside closed geometry and lights nothing",
                      lamp + 1, c.x, c.y, c.z);
        add(buf);
    }
    return wrong.empty() ? "looks right" : "check: " + wrong;
}

}  // namespace bake
