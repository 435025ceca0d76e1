// The bake's passes over every object's atlas: direct light, two bounces,
// smoothing of the bounce light, dilation into the gutters, tone mapping.
#include <algorithm>
#include <array>
#include <cstdint>
#include <atomic>
#include <cmath>
#include <functional>
#include <thread>
#include <unordered_map>
#include <utility>

#include "bake_indirect_local.h"
#include "bake_maps_local.h"
#include "baker.h"
#include "random.h"

namespace lightbake {

namespace {

// Slopes (8-bit levels a texel) between which the dither applies: slower
// is flat, faster steps every texel or two and shows no bands.
constexpr float kDitherSlowest = 0.02f, kDitherFastest = 0.35f;
// Tone curve: the display gamma.
constexpr float kGamma = 1.0f / 2.2f;
// Samples handed to a thread at a time: large enough to keep the shared
// counter cold, small enough to balance the threads at the end.
constexpr int kChunk = 256;

// Filter radii (metres) of the gathered light, spread from the anchors:
// wide for the bounces, which vary slowly, and two for the occlusion, whose
// ratio puts back the contact shadows the wide ones spread. Texel filters
// of 11 x 11 and 19 x 19 (0.3 and 0.6 m at 16 texels a metre) left cloudy
// blotches of one to three levels about a metre across, the spread between
// two bakes with different random numbers; the anchors' filter reaches
// across the whole object and takes them out.
constexpr float kFirstRadius = 0.5f, kSecondRadius = 0.9f, kOpennessRadius = 0.3f;
// The ratio of sharp to wide contact, which puts back what the bounce
// filter spread, lies within [kLeastContact, 2 - kLeastContact].
constexpr float kLeastContact = 0.25f;
// How strongly the short-range occlusion itself darkens the bounce light
// (0: not at all, 1: by the share of the hemisphere closed in, nearer
// occluders counting more). The gathered rays see a block's foot or an
// inside corner, but with too few rays to show it texel by texel, and the
// bounce filter spreads it: without this the foot of a block, plinth or
// step read as flat as the open floor.
constexpr float kContactStrength = 0.5f;
// The same for the light of the sky openings, whose shadow rays see only
// what hides the opening itself.
constexpr float kSkyContact = 0.3f;

enum Pass : uint32_t { kPassDirect = 1, kPassFirst = 2, kPassSecond = 3, kPassBuried = 4 };

// Runs work(i) for i in [0, n) on the given number of threads. The calling
// thread, one of them, tells `progress` how far the pass has come.
void parallelFor(int n, const BakeSettings& settings, const char* stage, const std::function<void(int)>& work) {
    std::atomic<int> next{0}, done{0};
    auto run = [&](bool reports) {
        for (;;) {
            const int begin = next.fetch_add(kChunk);
            if (begin >= n) return;
            const int end = std::min(n, begin + kChunk);
            for (int i = begin; i < end; ++i) work(i);
            done.fetch_add(end - begin);
            if (reports) settings.progress->update(stage, done.load(), n);
        }
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < settings.threads; ++t) pool.emplace_back(run, false);
    run(settings.progress != nullptr);
    for (std::thread& t : pool) t.join();
    if (settings.progress) {
        settings.progress->update(stage, n, n);
        settings.progress->finishStage();
    }
}

LightMap spread(const ObjectBake& ob, const std::vector<Vec3>& values, const Atlas& atlas) {
    LightMap map(static_cast<size_t>(atlas.width) * atlas.height, Vec3{0, 0, 0});
    std::vector<uint8_t> written(map.size(), 0);
    for (size_t i = 0; i < ob.samples.size(); ++i) {
        map[ob.samples[i].texel] = values[i];
        written[ob.samples[i].texel] = 1;
    }
    dilate(map, written, atlas.width, atlas.height);
    return map;
}

uint8_t toneByte(float e, float exposure) { return static_cast<uint8_t>(std::lround(toneLevel(e, exposure))); }

// The irradiance (brightest channel) at which the tone curve reaches 254.5
// at unit exposure: what rounds to white.
float clippingIrradiance() { return -std::log(1.0f - std::pow(254.5f / 255.0f, 1.0f / kGamma)); }

// The reference exposure, or the one that clips just kAutoClipped of the
// covered texels where the reference would clip more, but no darker than
// kDarkestAutoExposure.
float automaticExposure(const std::vector<std::vector<Vec3>>& totals) {
    std::vector<float> brightest;
    for (const std::vector<Vec3>& t : totals)
        for (const Vec3& e : t) brightest.push_back(std::max({e.x, e.y, e.z}));
    if (brightest.empty()) return kReferenceExposure;
    const size_t at = std::min(brightest.size() - 1,
                               static_cast<size_t>(static_cast<double>(brightest.size()) * (1.0 - kAutoClipped)));
    std::nth_element(brightest.begin(), brightest.begin() + static_cast<std::ptrdiff_t>(at), brightest.end());
    const float e = brightest[at];
    if (e * kReferenceExposure < clippingIrradiance()) return kReferenceExposure;
    return std::max(kDarkestAutoExposure, clippingIrradiance() / e);
}

// Ordered dither before rounding, where the light changes slowly enough
// for its 8-bit steps to show as bands (a wall lit from afar: a level every
// ten or twenty texels): the steps dissolve into a fine pattern. Flat light
// and faster slopes, which show no bands, round as they are, since the
// pattern is grain there.
void writeDithered(const LightMap& map, const Atlas& atlas, float exposure, Picture& pic) {
    static const int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    const int w = atlas.width, h = atlas.height;
    std::vector<float> level(map.size() * 3);
    for (size_t t = 0; t < map.size(); ++t) {
        level[t * 3 + 0] = toneLevel(map[t].x, exposure);
        level[t * 3 + 1] = toneLevel(map[t].y, exposure);
        level[t * 3 + 2] = toneLevel(map[t].z, exposure);
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t t = static_cast<size_t>(y) * w + x;
            const size_t l = t * 3, r = (static_cast<size_t>(y) * w + std::min(x + 1, w - 1)) * 3;
            const size_t u = (static_cast<size_t>(std::max(y - 1, 0)) * w + x) * 3;
            const size_t d = (static_cast<size_t>(std::min(y + 1, h - 1)) * w + x) * 3;
            const size_t lf = (static_cast<size_t>(y) * w + std::max(x - 1, 0)) * 3;
            const float offset = (static_cast<float>(kBayer[y & 3][x & 3]) + 0.5f) / 16.0f - 0.5f;
            for (int c = 0; c < 3; ++c) {
                const float gx = 0.5f * (level[r + c] - level[lf + c]), gy = 0.5f * (level[d + c] - level[u + c]);
                const float slope = std::sqrt(gx * gx + gy * gy);
                const float amount = slope > kDitherSlowest && slope < kDitherFastest ? 1.0f : 0.0f;
                const float v = level[l + c] + offset * amount;
                pic.rgb[l + c] = static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 255.0f)));
            }
        }
}

}  // namespace

float ambientLevel(Vec3 ambient, float exposure) {
    return toneLevel(std::max({ambient.x, ambient.y, ambient.z}), exposure);
}

float toneLevel(float e, float exposure) {
    return std::clamp(std::pow(1.0f - std::exp(-exposure * std::max(0.0f, e)), kGamma), 0.0f, 1.0f) * 255.0f;
}

void dilate(LightMap& map, std::vector<uint8_t>& written, int width, int height) {
    std::vector<int> ring;
    auto unwrittenNeighbourOfWritten = [&](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int xx = x + dx, yy = y + dy;
                if (xx >= 0 && yy >= 0 && xx < width && yy < height &&
                    written[static_cast<size_t>(yy) * width + xx] == 1)
                    return true;
            }
        return false;
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (!written[static_cast<size_t>(y) * width + x] && unwrittenNeighbourOfWritten(x, y))
                ring.push_back(y * width + x);
    bool any = false;
    for (uint8_t w : written) any = any || w;
    if (!any) return;
    // Ring by ring: each ring reads only texels written before it.
    std::vector<Vec3> values;
    while (!ring.empty()) {
        values.assign(ring.size(), Vec3{0, 0, 0});
        for (size_t k = 0; k < ring.size(); ++k) {
            const int x = ring[k] % width, y = ring[k] / width;
            Vec3 sum{0, 0, 0};
            float n = 0.0f;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int xx = x + dx, yy = y + dy;
                    if (xx < 0 || yy < 0 || xx >= width || yy >= height) continue;
                    const size_t j = static_cast<size_t>(yy) * width + xx;
                    if (written[j] != 1) continue;
                    sum += map[j];
                    n += 1.0f;
                }
            values[k] = sum * (1.0f / n);
        }
        for (size_t k = 0; k < ring.size(); ++k) {
            map[ring[k]] = values[k];
            written[ring[k]] = 2;  // in this ring: not yet a source
        }
        std::vector<int> next;
        for (int t : ring) {
            const int x = t % width, y = t / width;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int xx = x + dx, yy = y + dy;
                    if (xx < 0 || yy < 0 || xx >= width || yy >= height) continue;
                    const size_t j = static_cast<size_t>(yy) * width + xx;
                    if (written[j] == 0) {
                        written[j] = 3;  // queued
                        next.push_back(static_cast<int>(j));
                    }
                }
        }
        for (int t : ring) written[t] = 1;
        for (int t : next) written[t] = 0;
        std::sort(next.begin(), next.end());
        ring.swap(next);
    }
}

std::vector<Picture> bakeLightmaps(const BakeScene& world, const SceneTriangles& scene,
                                   const std::vector<Atlas>& atlases, const std::vector<Vec3>& albedo,
                                   const BakeSettings& settings, const std::vector<AlbedoPicture>& pictures) {
    const size_t nObj = world.objects.size();
    std::vector<ObjectBake> bakes(nObj);
    auto seedOf = [&settings](int o, const TexelSample& s, Pass pass) {
        return hash3(static_cast<uint32_t>(o), static_cast<uint32_t>(s.texel), pass + 5u * settings.seed);
    };
    // Texels no one sees are left out: the dilation gives them the light of
    // the visible texels beside them, which bilinear filtering reads at the
    // edge where the member meets the surface.
    std::vector<std::vector<TexelSample>> covered(nObj);
    std::vector<std::pair<int, int>> work;
    for (size_t o = 0; o < nObj; ++o) {
        if (world.objects[o].emissive) continue;
        covered[o] = coverTexels(world, scene, static_cast<int>(o), atlases[o]);
        for (size_t i = 0; i < covered[o].size(); ++i) work.push_back({static_cast<int>(o), static_cast<int>(i)});
    }
    std::vector<std::vector<uint8_t>> hidden(nObj);
    for (size_t o = 0; o < nObj; ++o) hidden[o].assign(covered[o].size(), 0);
    parallelFor(static_cast<int>(work.size()), settings, "surface check", [&](int i) {
        const auto [o, k] = work[i];
        // Geometry, not light: the check's rays stay the same for any seed.
        // With the seed in them, texels near the check's threshold (frames
        // against their walls) came out seen in one bake and not in the
        // other, and half the frames' two-seed grain was that.
        const uint32_t geometrySeed =
            hash3(static_cast<uint32_t>(o), static_cast<uint32_t>(covered[o][k].texel), kPassBuried);
        hidden[o][k] = buried(scene, covered[o][k], geometrySeed) ? 1 : 0;
    });
    work.clear();
    for (size_t o = 0; o < nObj; ++o) {
        if (world.objects[o].emissive) continue;
        std::vector<TexelSample> seen;
        for (size_t k = 0; k < covered[o].size(); ++k)
            if (!hidden[o][k]) seen.push_back(covered[o][k]);
        bakes[o] = ObjectBake(std::move(seen), atlases[o]);
        for (size_t i = 0; i < bakes[o].samples.size(); ++i) work.push_back({static_cast<int>(o), static_cast<int>(i)});
    }
    auto perObject = [&]() {
        std::vector<std::vector<Vec3>> v(nObj);
        for (size_t o = 0; o < nObj; ++o) v[o].resize(bakes[o].samples.size());
        return v;
    };

    // Direct light.
    auto direct = perObject();
    auto skyShare = perObject();
    std::vector<std::vector<float>> spreadOf(nObj);
    for (size_t o = 0; o < nObj; ++o) spreadOf[o].resize(bakes[o].samples.size());
    std::vector<std::vector<ShadowMask>> masks(nObj);
    for (size_t o = 0; o < nObj; ++o) masks[o].resize(bakes[o].samples.size());
    parallelFor(static_cast<int>(work.size()), settings, "direct light", [&](int i) {
        const auto [o, k] = work[i];
        const TexelSample& s = bakes[o].samples[k];
        direct[o][k] = directLight(world, scene, s, seedOf(o, s, kPassDirect), settings, &skyShare[o][k],
                                   &spreadOf[o][k], &masks[o][k]);
    });
    // Texels where a light is hidden but not at every neighbour in the
    // chart look again with the light's whole grid: the edges of shadows,
    // where five probes can miss the part of a light that shows. Most
    // texels lie deep in the shadow of most of a room's lamps, and the whole
    // grid's rays there were most of the direct light's cost.
    std::vector<std::pair<int, int>> edges;
    for (size_t o = 0; o < nObj; ++o) {
        const ObjectBake& ob = bakes[o];
        const int w = atlases[o].width, h = atlases[o].height;
        for (size_t k = 0; k < ob.samples.size(); ++k) {
            const uint64_t here = masks[o][k].hidden;
            if (here == 0) continue;
            uint64_t everywhere = here;
            const int x = ob.samples[k].texel % w, y = ob.samples[k].texel / w;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int xx = x + dx, yy = y + dy;
                    if (xx < 0 || yy < 0 || xx >= w || yy >= h) continue;
                    const int j = ob.sampleOf[static_cast<size_t>(yy) * w + xx];
                    if (j >= 0 && ob.samples[j].patch == ob.samples[k].patch) everywhere &= masks[o][j].hidden;
                }
            masks[o][k].wholeGrid = here & ~everywhere;
            if (masks[o][k].wholeGrid) edges.push_back({static_cast<int>(o), static_cast<int>(k)});
        }
    }
    parallelFor(static_cast<int>(edges.size()), settings, "shadow edges", [&](int i) {
        const auto [o, k] = edges[i];
        const TexelSample& s = bakes[o].samples[k];
        ShadowMask mask = masks[o][k];
        direct[o][k] =
            directLight(world, scene, s, seedOf(o, s, kPassDirect), settings, &skyShare[o][k], &spreadOf[o][k], &mask);
    });
    for (size_t o = 0; o < nObj; ++o) {
        if (world.objects[o].emissive) continue;
        const std::vector<float> grain = grainLevels(direct[o], spreadOf[o]);
        direct[o] = smoothDirect(bakes[o], scene, direct[o], grain, atlases[o]);
        skyShare[o] = smoothDirect(bakes[o], scene, skyShare[o], grain, atlases[o]);
    }
    // What the gathering rays read: the light each texel reflects. Objects
    // with a picture carry their reflectance per texel in the map, and
    // their colour in the gathering is white; the others keep their one colour.
    std::vector<Vec3> reflectance = albedo;
    std::vector<std::vector<Vec3>> perTexel(nObj);
    for (size_t o = 0; o < nObj && o < pictures.size(); ++o) {
        if (world.objects[o].emissive || pictures[o].rgb.empty()) continue;
        perTexel[o] = texelAlbedo(scene, bakes[o].samples, pictures[o]);
        reflectance[o] = Vec3{1.0f, 1.0f, 1.0f};
    }
    auto reflected = [&](size_t o, std::vector<Vec3> light) {
        if (!perTexel[o].empty())
            for (size_t k = 0; k < light.size(); ++k) light[k] = mul(light[k], perTexel[o][k]);
        return spread(bakes[o], light, atlases[o]);
    };
    std::vector<LightMap> source(nObj);
    for (size_t o = 0; o < nObj; ++o)
        if (!world.objects[o].emissive) source[o] = reflected(o, direct[o]);

    // The bounces, gathered at the anchors only and spread to every texel.
    std::vector<std::vector<int>> anchors(nObj);
    std::vector<std::pair<int, int>> anchorWork;
    for (size_t o = 0; o < nObj; ++o) {
        if (world.objects[o].emissive) continue;
        anchors[o] = chooseAnchors(scene, bakes[o].samples, atlases[o].width);
        for (size_t a = 0; a < anchors[o].size(); ++a) anchorWork.push_back({static_cast<int>(o), static_cast<int>(a)});
    }
    auto anchorValues = [&]() {
        std::vector<std::vector<AnchorValue>> v(nObj);
        for (size_t o = 0; o < nObj; ++o) {
            v[o].resize(anchors[o].size());
            for (size_t a = 0; a < anchors[o].size(); ++a) {
                const TexelSample& s = bakes[o].samples[anchors[o][a]];
                v[o][a].pos = s.pos;
                v[o][a].normal = s.normal;
            }
        }
        return v;
    };

    // First bounce, from the direct light.
    auto firstAt = anchorValues();
    parallelFor(static_cast<int>(anchorWork.size()), settings, "first bounce", [&](int i) {
        const auto [o, a] = anchorWork[i];
        const TexelSample& s = bakes[o].samples[anchors[o][a]];
        const Gathered g =
            gatherBounce(world, scene, atlases, source, reflectance, s, settings.gatherFirst, seedOf(o, s, kPassFirst));
        firstAt[o][a].value = g.light;
    });
    for (size_t o = 0; o < nObj; ++o) {
        if (world.objects[o].emissive) continue;
        const auto smooth = spreadAnchors(bakes[o].samples, firstAt[o], {{false, kFirstRadius}}, settings.threads)[0];
        std::vector<Vec3> both(smooth.size());
        for (size_t k = 0; k < both.size(); ++k) both[k] = direct[o][k] + smooth[k];
        source[o] = reflected(o, std::move(both));
    }

    // Second bounce, from direct plus first: light after one and two bounces.
    auto secondAt = anchorValues();
    parallelFor(static_cast<int>(anchorWork.size()), settings, "second bounce", [&](int i) {
        const auto [o, a] = anchorWork[i];
        const TexelSample& s = bakes[o].samples[anchors[o][a]];
        const Gathered g = gatherBounce(world, scene, atlases, source, reflectance, s, settings.gatherSecond,
                                        seedOf(o, s, kPassSecond), settings.aoDistance);
        secondAt[o][a].value = g.light;
        secondAt[o][a].extra = Vec3{g.openness, g.contact, g.ambientOcclusion};
    });

    // Every object's light first: the automatic exposure looks at all of them.
    std::vector<std::vector<Vec3>> totals(nObj);
    for (size_t o = 0; o < nObj; ++o) {
        if (world.objects[o].emissive) continue;
        const auto spreads =
            spreadAnchors(bakes[o].samples, secondAt[o],
                          {{false, kSecondRadius}, {true, kOpennessRadius}, {true, kSecondRadius}}, settings.threads);
        const std::vector<Vec3>& bounce = spreads[0];
        const std::vector<Vec3>& open = spreads[1];
        const std::vector<Vec3>& wideOpen = spreads[2];
        std::vector<Vec3> total(bounce.size());
        for (size_t k = 0; k < total.size(); ++k) {
            // The wide filter spreads the bounce over contact shadows; the
            // ratio of near occlusion, sharp over wide, puts them back.
            const float ratio =
                std::clamp(open[k].y / std::max(wideOpen[k].y, 1e-3f), kLeastContact, 1.0f + (1.0f - kLeastContact));
            // The wide filter's occlusion: the sharp one's rays left a level
            // of grain in the darkened band.
            const float near = std::clamp(wideOpen[k].y, 0.0f, 1.0f);
            const float contact = ratio * (1.0f - kContactStrength * (1.0f - near));
            // The occlusion asked for, at the sharp filter's reach: a corner
            // darkens within the occlusion's distance, not a metre round it.
            const float occlusion = 1.0f - settings.aoStrength * (1.0f - std::clamp(open[k].z, 0.0f, 1.0f));
            // Light from the sky openings is as diffuse as the bounce: near
            // occluders take their share of it too.
            const Vec3 sky = skyShare[o][k] * (kSkyContact * (1.0f - near));
            if (settings.aoStrength > 0.0f)
                total[k] = direct[o][k] - sky + (bounce[k] * contact + settings.ambient * open[k].x) * occlusion;
            else  // summed in this order, the room generator's bake keeps its bytes
                total[k] = direct[o][k] - sky + bounce[k] * contact + settings.ambient * open[k].x;
        }
        totals[o] = weldSeams(bakes[o], scene, total, atlases[o]);
    }
    const float exposure = settings.exposure > 0.0f ? settings.exposure : automaticExposure(totals);
    if (settings.exposureUsed) *settings.exposureUsed = exposure;

    std::vector<Picture> out(nObj);
    for (size_t o = 0; o < nObj; ++o) {
        Picture& pic = out[o];
        pic = Picture(atlases[o].width, atlases[o].height, 255);
        if (world.objects[o].emissive) continue;
        const LightMap map = spread(bakes[o], totals[o], atlases[o]);
        if (settings.dither) {
            writeDithered(map, atlases[o], exposure, pic);
        } else {
            for (size_t t = 0; t < map.size(); ++t) {
                pic.rgb[t * 3 + 0] = toneByte(map[t].x, exposure);
                pic.rgb[t * 3 + 1] = toneByte(map[t].y, exposure);
                pic.rgb[t * 3 + 2] = toneByte(map[t].z, exposure);
            }
        }
    }
    return out;
}

}  // namespace lightbake
