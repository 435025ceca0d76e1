// The gathering index's area split: where to cut a range of faces so that
// a query is least likely to enter both halves.
#include <algorithm>
#include <cmath>

#include "physics/collision_index.h"
#include "physics/collision_index_local.h"

namespace {

// Bins along each axis: enough to find a good plane, few enough that a
// range's binning stays one pass over it.
constexpr int kAreaBins = 12;

}  // namespace

uint32_t CollisionIndex::areaSplit(std::vector<Item>& items, uint32_t begin, uint32_t end, const Box& centres) const {
    // Binned by box centre along each axis; the plane with the least summed
    // area times count of the two sides wins (a query's chance to enter a
    // node goes with its box's area).
    struct Bin {
        Box box = Box::empty();
        uint32_t count = 0;
    };
    const float* clo = centres.lo;
    const float* chi = centres.hi;
    float best = INFINITY;
    int bestAxis = -1, bestPlane = 0;
    for (int k = 0; k < 3; ++k) {
        const float extent = chi[k] - clo[k];
        if (!(extent > 0.0f)) continue;
        Bin bins[kAreaBins];
        const float scale = kAreaBins / extent;
        for (uint32_t i = begin; i < end; ++i) {
            const float c = items[i].box.centre(k);
            const int b = std::min(kAreaBins - 1, static_cast<int>((c - clo[k]) * scale));
            Bin& bin = bins[b];
            ++bin.count;
            bin.box.add(items[i].box);
        }
        // Costs of the planes after bins 0 .. kAreaBins - 2, from both ends.
        float rightCost[kAreaBins];
        Bin right;
        for (int b = kAreaBins - 1; b > 0; --b) {
            right.count += bins[b].count;
            right.box.add(bins[b].box);
            rightCost[b - 1] = right.count ? right.box.halfArea() * right.count : 0.0f;
        }
        Bin left;
        for (int b = 0; b < kAreaBins - 1; ++b) {
            left.count += bins[b].count;
            left.box.add(bins[b].box);
            if (left.count == 0 || left.count == end - begin) continue;
            const float cost = left.box.halfArea() * left.count + rightCost[b];
            if (cost < best) {
                best = cost;
                bestAxis = k;
                bestPlane = b;
            }
        }
    }
    if (bestAxis < 0 || !std::isfinite(best)) return end;
    const int k = bestAxis;
    const float scale = kAreaBins / (chi[k] - clo[k]);
    const auto split = std::partition(items.begin() + begin, items.begin() + end, [&](const Item& item) {
        const float c = item.box.centre(k);
        return std::min(kAreaBins - 1, static_cast<int>((c - clo[k]) * scale)) <= bestPlane;
    });
    return static_cast<uint32_t>(split - items.begin());
}
