// Light at one surface point: direct light with shadow rays, and gathered
// bounce light with its ambient occlusion.
#include <algorithm>
#include <array>
#include <cmath>

#include "baker.h"
#include "random.h"

namespace lightbake {

namespace {

// Rays start this far off the surface (metres), enough to clear float error
// in a room of a few tens of metres, too little to skip a real occluder.
constexpr float kRayOffset = 1e-3f;
// Shadow rays stop this fraction short of the light they aim at.
constexpr float kShadowShort = 1e-4f;
// Occluders closer than this make contact shadows in the bounce light: about
// the reach of the bounce filter on a wall.
constexpr float kContactRadius = 0.4f;
// Rays longer than the room never find anything.
constexpr float kFar = 1e4f;
// Occluders closer than this darken the ambient term (metres).
constexpr float kOcclusionRadius = 1.2f;
// Below this unshadowed irradiance a lamp adds less than a tenth of an
// 8-bit level after the tone curve: it is left out.
constexpr float kNegligibleLamp = 1e-3f;
// Below this unshadowed irradiance a light's shadow changes less than half
// an 8-bit level: its light is taken without shadow rays.
constexpr float kNegligibleLight = 4e-3f;

// A texel is buried, inside a solid or under a member laid on its surface
// (the ceiling behind a cornice, a wall behind its skirting), when this
// share of its rays meet back faces within the reach.
constexpr int kBuriedRays = 16;
constexpr float kBuriedReach = 0.5f;
constexpr float kBuriedShare = 0.3f;

// Stratified point in the unit square: cell i of a g x g grid, jittered.
V2 stratified(int i, int g, Rng& rng) {
    const float cx = static_cast<float>(i % g), cy = static_cast<float>(i / g);
    return {(cx + rng.uniform()) / static_cast<float>(g), (cy + rng.uniform()) / static_cast<float>(g)};
}

V2 toDisk(V2 q) {
    const float r = std::sqrt(q.x), phi = 2.0f * kPi * q.y;
    return {r * std::cos(phi), r * std::sin(phi)};
}

// The direction above the plane of n (t1, t2 across it) that the point q of
// the unit square maps to, cosine-weighted: a plain mean over such
// directions estimates irradiance.
Vec3 cosineDirection(V2 q, Vec3 n, Vec3 t1, Vec3 t2) {
    const V2 dk = toDisk(q);
    return unitByReciprocal(t1 * dk.x + t2 * dk.y + n * std::sqrt(std::max(0.0f, 1.0f - q.x)));
}

int gridOf(int samples) { return std::max(1, static_cast<int>(std::lround(std::sqrt(static_cast<float>(samples))))); }

bool emits(const BakeObject& def) {
    return def.emissive && (def.emission.x > 0 || def.emission.y > 0 || def.emission.z > 0);
}

// How much of a spot's light reaches the point p: 1 inside the hotspot, 0
// outside the falloff, a smooth step between.
float spotCone(const SphereLight& lamp, Vec3 p) {
    const float c = dot(unitByReciprocal(p - lamp.centre), lamp.spotDirection);
    if (c >= lamp.cosHotspot) return 1.0f;
    if (c <= lamp.cosFalloff) return 0.0f;
    const float t = (c - lamp.cosFalloff) / (lamp.cosHotspot - lamp.cosFalloff);
    return t * t * (3.0f - 2.0f * t);
}

}  // namespace

namespace {

float brightest(Vec3 c) { return std::max({c.x, c.y, c.z}); }
float sq(float x) { return x * x; }

// What one sample of a light gives: its unshadowed weight and whether the
// light is seen there.
struct LightSample {
    float weight = 0.0f;
    bool seen = false;
};

// A light's samples are taken again, four times as many, where their grain
// would show as this many 8-bit levels or more.
constexpr float kRefineLevels = 2.5f;

// How far short of a surface that crosses it the footprint stops.
constexpr float kFootprintShrink = 0.9f;

// Beyond this many of its radii a lamp's unshadowed light over a texel's
// footprint is its middle's to a fraction of a percent (the spread over
// the sphere falls as the square of radius over distance).
constexpr float kFarLamp = 20.0f;

// A light takes at most this many samples a side (256 in all, where its
// first 64 or fewer leave too much grain).
constexpr int kLargestGrid = 16;

// Where the probes look: the rim and middle of a disk light (in the square
// that toDisk maps), the corners and middle of a rectangular one. A blocker
// that hides part of a light hides some of these and not others.
const V2 kDiskProbes[] = {{1.0f, 0.0f}, {1.0f, 0.25f}, {1.0f, 0.5f}, {1.0f, 0.75f}, {0.0f, 0.0f}};
const V2 kRectangleProbes[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0.5f, 0.5f}};

// Where in its footprint (texels from its centre) each probe looks from:
// the corners and the middle. A straight shadow edge that crosses the
// square always has corners on both sides; probes a little inside the
// corners missed edges passing near the rim, and a sun edge along a row of
// texels came out lit, dark or between from one texel to the next.
const V2 kProbeFrom[] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}, {0.0f, 0.0f}};

// The points of a texel's footprint that its light samples look from, and
// the probes': every light sample pairs one stratum of the light with one of
// the footprint, shuffled, so the texel's value is the light's mean over its
// whole square rather than at its centre (no aliased shadow edges) at the
// cost of no extra rays.
struct Footprint {
    std::array<Vec3, kLargestGrid * kLargestGrid> from;
    std::array<Vec3, 5> probeFrom;
};

// What sampleLight finds: the light's shadowed mean, and the variance of
// that estimate (0 where the probes settled it without the grid).
struct LightEstimate {
    float mean = 0.0f;
    float variance = 0.0f;
};

// The mean of sample(q, from) over the unit square and the footprint,
// shadowed, adaptively: shadow rays to the five probe points first, then the
// full stratified grid of the light's samples, with shadow rays only where
// the probes found the light partly hidden (a penumbra). In full light the
// grid's weights need no rays; in full shadow nothing is left to add. Most
// texels so cost five rays, and penumbrae get every sample, so they stay
// smooth. sample(q, from, trace) traces the shadow ray only when asked.
//
// `exact`, when not negative, is the light's unshadowed mean worked out
// exactly; the samples then give only the share of it that is seen.
template <typename Sample>
LightEstimate sampleLight(int samples, const V2 (&probes)[5], float brightness, const Footprint& fp, Rng& rng,
                          const Sample& sample, float exact, float close, bool wholeGrid, bool* hidden) {
    const int g = std::min(gridOf(samples), kLargestGrid);
    const float n = static_cast<float>(g * g);
    std::array<V2, kLargestGrid * kLargestGrid> grid;
    for (int i = 0; i < g * g; ++i) grid[i] = stratified(i, g, rng);
    // The unshadowed mean: exact, or close enough from the light's middle
    // (a lamp far from the texel), or from the grid's weights. The grid's
    // weights cost as much as the rays for the many lamps of a room that
    // each light most texels a little.
    float sampled = -1.0f;
    auto sampleWeights = [&] {
        float sum = 0.0f;
        for (int i = 0; i < g * g; ++i) sum += sample(grid[i], fp.from[i], false).weight;
        return sum / n;
    };
    if (exact < 0.0f && close < 0.0f) sampled = sampleWeights();
    const float unshadowed = exact >= 0.0f ? exact : close >= 0.0f ? close : sampled;
    // A light this faint here needs no shadow: it cannot show either way.
    if (unshadowed * brightness < kNegligibleLight) return {unshadowed, 0.0f};
    int tried = 0, seen = 0;
    for (int k = 0; k < 5; ++k) {
        const LightSample r = sample(probes[k], fp.probeFrom[k], true);
        if (r.weight <= 0.0f) continue;
        ++tried;
        seen += r.seen ? 1 : 0;
    }
    // Every probe found the light hidden: in its shadow, unless the caller
    // asks for the whole grid (the texel lies beside one where the light is
    // not hidden, and a blocker's edge or a gap in it may still show some).
    if (tried > 0 && seen == 0 && !wholeGrid) {
        *hidden = true;
        return {0.0f, 0.0f};
    }
    const bool penumbra = seen < tried || tried == 0;
    if (!penumbra) return {unshadowed, 0.0f};
    float sum = 0.0f, squares = 0.0f, all = 0.0f;
    for (int i = 0; i < g * g; ++i) {
        const LightSample r = sample(grid[i], fp.from[i], true);
        all += r.weight;
        if (!r.seen) continue;
        sum += r.weight;
        squares += r.weight * r.weight;
    }
    sum /= n;
    all /= n;
    LightEstimate est{sum, std::max(0.0f, squares / n - sum * sum) / n};
    // The samples give the share of the light that is seen; the unshadowed
    // mean, where it is known better, the light itself.
    const float scale = exact >= 0.0f || close >= 0.0f ? (all > 0.0f ? unshadowed / all : 0.0f) : 1.0f;
    est.mean = sum * scale;
    est.variance *= scale * scale;
    return est;
}

}  // namespace

// Lambert's formula for a polygon, after cutting it at the horizon. Near an
// opening (a window's reveal, its glazing bars) this is what area samples
// estimate worst, each one weighted by the inverse square of a distance
// that changes across the opening.
float polygonCosine(Vec3 o, Vec3 n, Vec3 faceNormal, const Vec3* corners, int count) {
    // Each cut at a plane adds at most one corner to a convex polygon.
    std::array<Vec3, 8> a, b;
    int na = 0;
    for (int i = 0; i < std::min(count, 6); ++i) a[na++] = corners[i] - o;
    for (Vec3 plane : {faceNormal, n}) {
        int nb = 0;
        for (int i = 0; i < na && nb + 2 <= static_cast<int>(b.size()); ++i) {
            const Vec3 p = a[i], q = a[(i + 1) % na];
            const float dp = dot(plane, p), dq = dot(plane, q);
            if (dp >= 0.0f) b[nb++] = p;
            if ((dp >= 0.0f) != (dq >= 0.0f)) b[nb++] = p + (q - p) * (dp / (dp - dq));
        }
        a = b;
        na = nb;
        if (na < 3) return 0.0f;
    }
    float sum = 0.0f;
    for (int i = 0; i < na; ++i) {
        const float lp = length(a[i]), lq = length(a[(i + 1) % na]);
        if (lp <= 0.0f || lq <= 0.0f) continue;
        const Vec3 p = a[i] * (1.0f / lp), q = a[(i + 1) % na] * (1.0f / lq);
        const Vec3 c = cross(p, q);
        const float lc = length(c);
        if (lc <= 1e-9f) continue;
        const float angle = std::atan2(lc, dot(p, q));
        sum += angle * dot(c * (1.0f / lc), n);
    }
    return 0.5f * std::fabs(sum);
}

Vec3 directLight(const BakeScene& world, const SceneTriangles& scene, const TexelSample& s, uint32_t seed,
                 const BakeSettings& settings, Vec3* sky, float* spread, ShadowMask* mask) {
    ShadowMask none;
    ShadowMask& shadows = mask ? *mask : none;
    shadows.hidden = 0;
    Rng rng(seed);
    float variance = 0.0f;
    const Vec3 o = s.pos + s.faceNormal * kRayOffset;
    const Vec3 n = s.normal;
    Vec3 e{0, 0, 0};
    // Each light's grid of samples pairs with a footprint stratified on the
    // same grid: a subset of a finer grid would leave parts of the texel
    // unsampled, and a shadow edge crossing it came out several levels off
    // from texel to texel along the edge.
    // Where a member passes through the surface near the texel (a joist
    // into the ceiling, a wall's end into a pillar), the footprint's far
    // side lies beyond it, out of the room: it shrinks to the part that the
    // texel's centre reaches along the surface. Without this, the joists'
    // top rows caught the sun above the ceiling.
    float reach = 1.0f;
    for (const V2 corner : {V2{-0.5f, -0.5f}, V2{0.5f, -0.5f}, V2{0.5f, 0.5f}, V2{-0.5f, 0.5f}}) {
        const Vec3 to = footprintPoint(scene, s, corner.x, corner.y) + s.faceNormal * kRayOffset - o;
        const float len = length(to);
        RayHit hit;
        if (len > 0.0f && scene.bvh.closestHit(o, to * (1.0f / len), len, hit))
            reach = std::min(reach, kFootprintShrink * hit.t / len);
    }
    std::array<Footprint, 4> footprints;
    std::array<int, 4> footprintGrid{0, 0, 0, 0};
    auto footprintFor = [&](int samples) -> const Footprint& {
        const int g = std::min(gridOf(samples), kLargestGrid);
        size_t slot = 0;
        while (slot + 1 < footprints.size() && footprintGrid[slot] != 0 && footprintGrid[slot] != g) ++slot;
        Footprint& fp = footprints[slot];
        if (footprintGrid[slot] == g) return fp;
        footprintGrid[slot] = g;
        std::array<int, kLargestGrid * kLargestGrid> order;
        for (int i = 0; i < g * g; ++i) order[i] = i;
        for (int i = g * g - 1; i > 0; --i) std::swap(order[i], order[rng.next() % static_cast<uint32_t>(i + 1)]);
        for (int i = 0; i < g * g; ++i) {
            const V2 q = stratified(order[i], g, rng);
            fp.from[i] =
                footprintPoint(scene, s, (q.x - 0.5f) * reach, (q.y - 0.5f) * reach) + s.faceNormal * kRayOffset;
        }
        for (int k = 0; k < 5; ++k)
            fp.probeFrom[k] =
                footprintPoint(scene, s, kProbeFrom[k].x * reach, kProbeFrom[k].y * reach) + s.faceNormal * kRayOffset;
        return fp;
    };
    // A light's estimate, taken again with four times the samples where its
    // grain would still show as several levels after the tone curve: soft
    // shadow edges where little of a light is seen, which no filter can
    // tell from detail.
    int lightIndex = 0;
    auto estimate = [&](int samples, const V2(&probes)[5], float brightness, auto&& sample, float exact, float close) {
        const int index = lightIndex++;
        const bool wholeGrid = index >= kMaskedLights || (shadows.wholeGrid >> index & 1u) != 0;
        bool hidden = false;
        LightEstimate est = sampleLight(samples, probes, brightness, footprintFor(samples), rng, sample, exact, close,
                                        wholeGrid, &hidden);
        if (hidden) shadows.hidden |= uint64_t{1} << index;
        const int finer = 4 * samples;
        if (est.variance <= 0.0f || gridOf(finer) > kLargestGrid) return est;
        const float sigma = std::sqrt(est.variance) * brightness;
        const float here = brightest(e) + est.mean * brightness;
        if (toneLevel(here + sigma) - toneLevel(std::max(0.0f, here - sigma)) < 2.0f * kRefineLevels) return est;
        const LightEstimate more =
            sampleLight(finer, probes, brightness, footprintFor(finer), rng, sample, exact, close, true, &hidden);
        const float a = 1.0f / 5.0f, b = 4.0f / 5.0f;  // by their numbers of samples
        return LightEstimate{a * est.mean + b * more.mean, a * a * est.variance + b * b * more.variance};
    };
    // Seen from the surface: in front of both its shading and its face normal.
    auto facing = [&](Vec3 ld) { return std::max(0.0f, dot(s.faceNormal, ld) > 0.0f ? dot(n, ld) : 0.0f); };

    for (const SphereLight& lamp : world.lamps) {
        const Vec3 toC = lamp.centre - o;
        const float d2 = dot(toC, toC), d = std::sqrt(d2);
        if (dot(n, toC) < -lamp.radius) continue;  // wholly behind the surface
        const float peak =
            std::max({lamp.intensity.x, lamp.intensity.y, lamp.intensity.z}) / std::max(d2, lamp.radius * lamp.radius);
        if (peak < kNegligibleLamp) continue;
        const float cone = lamp.spot ? spotCone(lamp, o) : 1.0f;
        if (cone <= 0.0f) continue;
        const Vec3 w = toC * (1.0f / d);
        const Vec3 t1 = perpendicular(w), t2 = cross(w, t1);
        auto sample = [&](V2 q, Vec3 from, bool trace) {
            const V2 k = toDisk(q);
            const Vec3 l = lamp.centre + (t1 * k.x + t2 * k.y) * lamp.radius - from;
            const float dist = length(l);
            const Vec3 ld = l * (1.0f / dist);
            LightSample r;
            r.weight = facing(ld) / std::max(dist * dist, lamp.radius * lamp.radius);
            r.seen = r.weight > 0.0f &&
                     (!trace || !lamp.castsShadows || !scene.bvh.occluded(from, ld, dist * (1.0f - kShadowShort)));
            return r;
        };
        // Far from the lamp, and with all of it above the horizon, the mean
        // over the lamp and the footprint is the light of its middle.
        const float ahead = dot(s.faceNormal, w);
        const bool far = d > kFarLamp * lamp.radius && dot(n, w) * d > kFarLamp * 0.5f * lamp.radius && ahead > 0.0f;
        const float close = far ? facing(w) / d2 : -1.0f;
        const LightEstimate est =
            estimate(settings.lampSamples, kDiskProbes, brightest(lamp.intensity) * cone, sample, -1.0f, close);
        e += lamp.intensity * (est.mean * cone);
        variance += est.variance * sq(brightest(lamp.intensity) * cone);
    }

    for (const Sun& sun : world.suns) {
        if (dot(n, sun.toSun) <= -sun.angularRadius) continue;
        const Vec3 w = sun.toSun;
        const Vec3 t1 = perpendicular(w), t2 = cross(w, t1);
        const float spread = std::tan(sun.angularRadius);
        auto sample = [&](V2 q, Vec3 from, bool trace) {
            const V2 k = toDisk(q);
            const Vec3 ld = unitByReciprocal(w + (t1 * k.x + t2 * k.y) * spread);
            LightSample r;
            r.weight = facing(ld);
            r.seen = r.weight > 0.0f && (!trace || !sun.castsShadows || !scene.bvh.occluded(from, ld, kFar));
            return r;
        };
        // With the whole sun above the horizon its mean is its middle's light.
        const bool above = dot(n, w) > 2.0f * spread && dot(s.faceNormal, w) > 2.0f * spread;
        const LightEstimate est = estimate(settings.sunSamples, kDiskProbes, brightest(sun.irradiance), sample, -1.0f,
                                           above ? facing(w) : -1.0f);
        e += sun.irradiance * est.mean;
        variance += est.variance * sq(brightest(sun.irradiance));
    }

    const Vec3 beforeSky = e;
    for (const Portal& portal : world.portals) {
        const Vec3 pn = cross(portal.u, portal.v);
        const float area = length(pn);
        const Vec3 pnu = pn * (1.0f / area);
        if (dot(o - portal.corner, pnu) <= 0.0f) continue;  // outside the opening's plane
        // Skip openings wholly below the surface's horizon.
        bool above = false;
        for (Vec3 k :
             {portal.corner, portal.corner + portal.u, portal.corner + portal.v, portal.corner + portal.u + portal.v})
            above = above || dot(k - o, n) > 0.0f;
        if (!above) continue;
        const Vec3 corners[4] = {portal.corner, portal.corner + portal.u, portal.corner + portal.u + portal.v,
                                 portal.corner + portal.v};
        const float exact = polygonCosine(o, n, s.faceNormal, corners, 4) / area;
        auto sample = [&](V2 q, Vec3 from, bool trace) {
            const Vec3 l = portal.corner + portal.u * q.x + portal.v * q.y - from;
            const float dist2 = std::max(dot(l, l), 1e-4f), dist = std::sqrt(dist2);
            const Vec3 ld = l * (1.0f / dist);
            LightSample r;
            r.weight = facing(ld) * std::max(0.0f, -dot(ld, pnu)) / dist2;
            r.seen = r.weight > 0.0f && (!trace || !scene.bvh.occluded(from, ld, dist * (1.0f - kShadowShort)));
            return r;
        };
        const LightEstimate est =
            estimate(settings.portalSamples, kRectangleProbes, brightest(portal.radiance) * area, sample, exact, -1.0f);
        e += portal.radiance * (area * est.mean);
        variance += est.variance * sq(brightest(portal.radiance) * area);
    }
    if (sky) *sky = e - beforeSky;
    if (spread) *spread = std::sqrt(variance);
    return e;
}

namespace {

Vec3 bilinear(const LightMap& map, const Atlas& atlas, V2 texel) {
    const float fx = std::clamp(texel.x - 0.5f, 0.0f, static_cast<float>(atlas.width - 1));
    const float fy = std::clamp(texel.y - 0.5f, 0.0f, static_cast<float>(atlas.height - 1));
    const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
    const int x1 = std::min(x0 + 1, atlas.width - 1), y1 = std::min(y0 + 1, atlas.height - 1);
    const float tx = fx - static_cast<float>(x0), ty = fy - static_cast<float>(y0);
    auto at = [&](int x, int y) { return map[static_cast<size_t>(y) * atlas.width + x]; };
    const Vec3 a = at(x0, y0) + (at(x1, y0) - at(x0, y0)) * tx;
    const Vec3 b = at(x0, y1) + (at(x1, y1) - at(x0, y1)) * tx;
    return a + (b - a) * ty;
}

}  // namespace

Gathered gatherBounce(const BakeScene& world, const SceneTriangles& scene, const std::vector<Atlas>& atlases,
                      const std::vector<LightMap>& source, const std::vector<Vec3>& albedo, const TexelSample& s,
                      int rays, uint32_t seed, float aoReach) {
    Rng rng(seed);
    const Vec3 o = s.pos + s.faceNormal * kRayOffset;
    const Vec3 n = s.normal;
    const Vec3 t1 = perpendicular(n), t2 = cross(n, t1);
    const int g = gridOf(rays);
    Vec3 sum{0, 0, 0};
    float closed = 0.0f, touching = 0.0f, occluded = 0.0f;
    // Emissive surfaces let shadow rays through (a lamp's glass, the sky
    // beyond a window); gathering rays stop at them when they send light.
    bool seeEmitters = false;
    for (const BakeObject& def : world.objects) seeEmitters = seeEmitters || emits(def);
    for (int i = 0; i < g * g; ++i) {
        const V2 q = stratified(i, g, rng);
        const Vec3 dir = cosineDirection(q, n, t1, t2);
        if (dot(dir, s.faceNormal) <= 0.0f) continue;
        RayHit hit;
        if (!scene.bvh.closestHit(o, dir, kFar, hit, seeEmitters)) {
            sum += world.sky;  // sky openings of a closed room are counted directly
            continue;
        }
        if (hit.t < kOcclusionRadius) closed += 1.0f - hit.t / kOcclusionRadius;
        if (hit.t < kContactRadius) touching += 1.0f - hit.t / kContactRadius;
        if (hit.t < aoReach) occluded += 1.0f - hit.t / aoReach;
        if (hit.backFace) continue;  // inside a solid: nothing lit is seen
        const int obj = scene.object[hit.triangle];
        if (world.objects[obj].emissive) {
            sum += world.objects[obj].emission;
            continue;
        }
        if (!scene.corners[hit.triangle].occluder) continue;  // beyond a window: nothing lit
        const V2 lm = SceneTriangles::at(scene.lm[hit.triangle], hit.u, hit.v);
        sum += mul(albedo[obj], bilinear(source[obj], atlases[obj], lm));
    }
    const float inv = 1.0f / static_cast<float>(g * g);
    return {sum * inv, 1.0f - closed * inv, 1.0f - touching * inv, 1.0f - occluded * inv};
}

bool buried(const SceneTriangles& scene, const TexelSample& s, uint32_t seed) {
    Rng rng(seed);
    const Vec3 o = s.pos + s.faceNormal * kRayOffset;
    const Vec3 n = s.faceNormal;
    const Vec3 t1 = perpendicular(n), t2 = cross(n, t1);
    const int g = gridOf(kBuriedRays);
    int inside = 0;
    for (int i = 0; i < g * g; ++i) {
        const V2 q = stratified(i, g, rng);
        const Vec3 dir = cosineDirection(q, n, t1, t2);
        RayHit hit;
        if (scene.bvh.closestHit(o, dir, kBuriedReach, hit) && hit.backFace) ++inside;
    }
    return static_cast<float>(inside) >= kBuriedShare * static_cast<float>(g * g);
}

}  // namespace lightbake
