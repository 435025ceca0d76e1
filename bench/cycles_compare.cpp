/*
 * Reads two kinds of lightmap into the same linear form and measures how far one set lies from the
 * other. readCyclesMap takes floats as they are, while readOurMap looks each 8-bit level up in a
 * table that inverts the tone curve. Both mark usable texels in covered, dropHidden can clear more
 * of them, and differenceFrom skips whatever either side leaves uncovered.
 */
#include "cycles_compare.h"

#include <cmath>
#include <cstdlib>
#include <fstream>

#include "baker.h"
#include "image/image.h"

namespace bench {

namespace {

// The irradiance the tone curve gives `level` for (bisection: the curve
// rises).
float irradianceOf(float level) {
    // hi doubles until its level reaches the target or it gets to 1048576, the first power of two
    // past 1e6, so the search ends even for a level the curve does not reach.
    float lo = 0.0f, hi = 1.0f;
    while (lightbake::toneLevel(hi) < level && hi < 1e6f) hi *= 2.0f;
    for (int i = 0; i < 60; ++i) {
        const float mid = 0.5f * (lo + hi);
        (lightbake::toneLevel(mid) < level ? lo : hi) = mid;
    }
    return 0.5f * (lo + hi);
}

const std::vector<float>& levelTable() {
    static const std::vector<float> table = [] {
        std::vector<float> t(256);
        // Entry 0 keeps the vector's initial 0, so a black channel means no light.
        for (int l = 1; l < 256; ++l) t[l] = irradianceOf(static_cast<float>(l));
        return t;
    }();
    return table;
}

}  // namespace

bool readCyclesMap(const std::string& path, int width, int height, LinearMap& map) {
    const size_t texels = static_cast<size_t>(width) * height;
    std::vector<float> rgba(texels * 4);
    std::ifstream in(path, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(rgba.data()), static_cast<std::streamsize>(rgba.size() * sizeof(float))))
        return false;
    map.width = width;
    map.height = height;
    map.rgb.resize(texels * 3);
    map.covered.resize(texels);
    for (size_t i = 0; i < texels; ++i) {
        for (int k = 0; k < 3; ++k) map.rgb[i * 3 + k] = rgba[i * 4 + k];
        map.covered[i] = rgba[i * 4 + 3] > 0.0f;
    }
    return true;
}

void dropHidden(LinearMap& map, const LinearMap& seen) {
    if (seen.width != map.width || seen.height != map.height) return;
    // An empty covered stands for every texel, so it is spelled out first; otherwise the loop
    // would have nothing to clear.
    if (map.covered.empty()) map.covered.assign(static_cast<size_t>(map.width) * map.height, 1);
    for (size_t i = 0; i < map.covered.size(); ++i)
        if (!seen.covered[i] || seen.rgb[i * 3] < 0.5f) map.covered[i] = 0;
}

bool readOurMap(const std::string& path, LinearMap& map) {
    Image image = readImage(path.c_str());
    if (!image.pixels || image.bytesPerPixel < 3) {
        std::free(image.pixels);
        return false;
    }
    const std::vector<float>& table = levelTable();
    const size_t texels = static_cast<size_t>(image.width) * image.height;
    map.width = image.width;
    map.height = image.height;
    map.rgb.resize(texels * 3);
    map.covered.assign(texels, 1);
    for (size_t i = 0; i < texels; ++i)
        for (int k = 0; k < 3; ++k) {
            const unsigned char level = image.pixels[i * image.bytesPerPixel + (image.bgrOrder ? 2 - k : k)];
            map.rgb[i * 3 + k] = table[level];
            // One clipped channel drops the whole texel, even when the other two are below 255.
            if (level == 255) map.covered[i] = 0;
        }
    std::free(image.pixels);
    return true;
}

Difference differenceFrom(const std::vector<LinearMap>& maps, const std::vector<LinearMap>& reference) {
    double xr = 0.0, xx = 0.0, r1 = 0.0;
    long long n = 0;
    auto each = [&](auto visit) {
        for (size_t o = 0; o < maps.size() && o < reference.size(); ++o) {
            const LinearMap& m = maps[o];
            const LinearMap& r = reference[o];
            if (m.width != r.width || m.height != r.height) continue;
            for (size_t i = 0; i < r.rgb.size() / 3; ++i) {
                if (!r.covered.empty() && !r.covered[i]) continue;
                if (!m.covered.empty() && !m.covered[i]) continue;
                for (int k = 0; k < 3; ++k) visit(m.rgb[i * 3 + k], r.rgb[i * 3 + k]);
            }
        }
    };
    each([&](double x, double r) {
        xr += x * r;
        xx += x * x;
        r1 += r;
        ++n;
    });
    Difference d;
    // With nothing to compare, or one side black, the zero defaults go back: percent 0 together
    // with texels 0 does not mean a match.
    if (n == 0 || xx <= 0.0 || r1 <= 0.0) return d;
    // The squared error is smallest at sum(x r) / sum(x x). For x = 1, 1 and r = 1, 3 that is 4 /
    // 2 = 2; the squares then add up to 2, their root mean is 1, and over the mean r of 2 this
    // gives 50 per cent.
    d.scale = xr / xx;
    double squares = 0.0;
    each([&](double x, double r) { squares += (d.scale * x - r) * (d.scale * x - r); });
    d.percent = 100.0 * std::sqrt(squares / static_cast<double>(n)) / (r1 / static_cast<double>(n));
    // n counts channels, three for each texel.
    d.texels = n / 3;
    return d;
}

}  // namespace bench
