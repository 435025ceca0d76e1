#include "charts.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace lightbake {

namespace {

struct ChartBox {
    float u0, v0, u1, v1;
};

ChartBox bounds(const Patch& p) {
    ChartBox b{1e30f, 1e30f, -1e30f, -1e30f};
    for (const Vertex& v : p.verts) {
        b.u0 = std::min(b.u0, v.chart.x);
        b.v0 = std::min(b.v0, v.chart.y);
        b.u1 = std::max(b.u1, v.chart.x);
        b.v1 = std::max(b.v1, v.chart.y);
    }
    return b;
}

// Shelf packing, tallest first. Writes atlasX/atlasY (inner corner) on success.
bool shelfPack(std::vector<Patch*>& charts, int width, int height, int gutter) {
    int x = 0, y = 0, shelf = 0;
    for (Patch* p : charts) {
        const int w = p->texW + 2 * gutter, h = p->texH + 2 * gutter;
        if (w > width) return false;
        if (x + w > width) {
            y += shelf;
            x = 0;
            shelf = 0;
        }
        if (y + h > height) return false;
        p->atlasX = x + gutter;
        p->atlasY = y + gutter;
        x += w;
        shelf = std::max(shelf, h);
    }
    return true;
}

// Power-of-two sizes in order of area, wider before taller at equal area;
// long thin sizes serve objects made of long thin boards and rails.
std::vector<std::pair<int, int>> atlasSizes() {
    std::vector<std::pair<int, int>> sizes;
    for (int w = 16; w <= kLargestAtlasSide; w *= 2)
        for (int h = 16; h <= kLargestAtlasSide; h *= 2)
            if (w >= h / 2 && h >= w / 8) sizes.push_back({w, h});
    std::stable_sort(sizes.begin(), sizes.end(), [](auto a, auto b) {
        if (a.first * a.second != b.first * b.second) return a.first * a.second < b.first * b.second;
        return a.first > b.first;
    });
    return sizes;
}

// Packing wastes some room; start trying at sizes at least this much larger
// than the charts' total area.
constexpr float kPackingSlack = 1.1f;
// Each failed round shrinks the density by this factor.
constexpr float kShrink = 0.9f;

// Sizes every chart of one object at the given density and packs them into
// the smallest atlas that holds them; false when none up to maxSide does.
bool packObject(std::vector<Patch*>& charts, float density, const PackLimits& limits, Atlas& atlas) {
    static const auto sizes = atlasSizes();
    long long area = 0;
    for (Patch* p : charts) {
        const ChartBox b = bounds(*p);
        const int least = std::max(1, limits.minChartTexels);
        p->texW = std::max(least, static_cast<int>(std::ceil((b.u1 - b.u0) * density - 1e-3f)));
        p->texH = std::max(least, static_cast<int>(std::ceil((b.v1 - b.v0) * density - 1e-3f)));
        // Shelves pack wide charts well: tall ones lie on their side.
        p->turned = p->texH > p->texW;
        if (p->turned) std::swap(p->texW, p->texH);
        area += static_cast<long long>(p->texW + 2 * limits.gutter) * (p->texH + 2 * limits.gutter);
    }
    // Tallest first; ties broken by width, then by creation order.
    std::vector<size_t> order(charts.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (charts[a]->texH != charts[b]->texH) return charts[a]->texH > charts[b]->texH;
        return charts[a]->texW > charts[b]->texW;
    });
    std::vector<Patch*> sorted;
    for (size_t i : order) sorted.push_back(charts[i]);
    for (auto [w, h] : sizes) {
        if (w > limits.maxSide || h > limits.maxSide) continue;
        if (static_cast<float>(w) * h < static_cast<float>(area) * kPackingSlack) continue;
        if (shelfPack(sorted, w, h, limits.gutter)) {
            atlas = {w, h, density};
            return true;
        }
    }
    return false;
}

// Chart coordinates to texels: the chart's extent spans its texW x texH
// inner texels exactly, so texel centres sit inside the surface.
void placeVertices(std::vector<Patch*>& charts) {
    for (Patch* p : charts) {
        const ChartBox b = bounds(*p);
        const int alongU = p->turned ? p->texH : p->texW, alongV = p->turned ? p->texW : p->texH;
        const float su = b.u1 > b.u0 ? static_cast<float>(alongU) / (b.u1 - b.u0) : 0.0f;
        const float sv = b.v1 > b.v0 ? static_cast<float>(alongV) / (b.v1 - b.v0) : 0.0f;
        for (Vertex& v : p->verts) {
            const float cu = (v.chart.x - b.u0) * su, cv = (v.chart.y - b.v0) * sv;
            v.lm = {static_cast<float>(p->atlasX) + (p->turned ? cv : cu),
                    static_cast<float>(p->atlasY) + (p->turned ? cu : cv)};
        }
    }
}

// Below this density (texels per metre) shrinking gives up: the object has
// more charts than any atlas holds, whatever their size.
constexpr float kSmallestDensity = 1e-3f;

}  // namespace

PackResult packCharts(BakeScene& world, const PackLimits& limits) {
    PackResult result;
    result.atlases.resize(world.objects.size());
    for (size_t obj = 0; obj < world.objects.size(); ++obj) {
        const BakeObject& def = world.objects[obj];
        std::vector<Patch*> charts;
        for (Patch& p : world.patches)
            if (p.object == static_cast<int>(obj)) charts.push_back(&p);
        Atlas& atlas = result.atlases[obj];
        if (def.emissive) {
            atlas = {kEmissiveAtlasSide, kEmissiveAtlasSide, 0.0f};
            const float mid = kEmissiveAtlasSide * 0.5f;
            for (Patch* p : charts)
                for (Vertex& v : p->verts) v.lm = {mid, mid};
            continue;
        }
        if (def.fixedWidth > 0) {
            atlas = {def.fixedWidth, def.fixedHeight, def.texelsPerMetre};
            continue;
        }
        float density = def.texelsPerMetre;
        while (!packObject(charts, density, limits, atlas)) {
            density *= kShrink;
            if (density < kSmallestDensity) {
                density = 0.0f;
                break;
            }
        }
        if (density != def.texelsPerMetre && !limits.shrinkToFit) {
            result.ok = false;
            result.failedObject = static_cast<int>(obj);
            result.fittingTexelsPerMetre = density;
            return result;
        }
        placeVertices(charts);
    }
    return result;
}

}  // namespace lightbake
