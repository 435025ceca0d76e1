// Procedural surfaces. Each is a function of (u, v) in [0, 1) built from
// periodic noise, so it tiles with repeat wrapping; the sky and the lamp
// glass are drawn once across their surface and need not tile.
#include "textures.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "noise.h"

namespace roomgen {

namespace {

using Shader = std::function<V3(float u, float v)>;

float frac(float x) { return x - std::floor(x); }
float smoothstep(float a, float b, float x) {
    const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}
V3 lerp(V3 a, V3 b, float t) { return a + (b - a) * t; }
float hashUnit(uint32_t a, uint32_t b, uint32_t c) {
    return static_cast<float>(hash3(a, b, c) >> 8) * (1.0f / 16777216.0f);
}

Picture render(int w, int h, const Shader& shade) {
    Picture p;
    p.width = w;
    p.height = h;
    p.rgb.resize(static_cast<size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const V3 c = shade((static_cast<float>(x) + 0.5f) / static_cast<float>(w),
                               (static_cast<float>(y) + 0.5f) / static_cast<float>(h));
            uint8_t* px = p.at(x, y);
            px[0] = static_cast<uint8_t>(std::lround(std::clamp(c.x, 0.0f, 1.0f) * 255.0f));
            px[1] = static_cast<uint8_t>(std::lround(std::clamp(c.y, 0.0f, 1.0f) * 255.0f));
            px[2] = static_cast<uint8_t>(std::lround(std::clamp(c.z, 0.0f, 1.0f) * 255.0f));
        }
    }
    return p;
}

V3 plaster(float u, float v) {
    const V3 base{0.86f, 0.82f, 0.74f};
    const float mottle = fbm(u, v, 4, 5, 11) - 0.5f;
    const float trowel = valueNoise(u * 6, v * 24, 6, 24, 12) - 0.5f;  // broad strokes
    const float grain = valueNoise(u * 160, v * 160, 160, 160, 13) - 0.5f;
    const float k = 1.0f + 0.16f * mottle + 0.05f * trowel + 0.06f * grain;
    return base * k;
}

// Two by two tiles per repeat: cream marble and terracotta in a checker.
V3 floorTiles(float u, float v) {
    const float su = u * 2, sv = v * 2;
    const int tx = static_cast<int>(su), ty = static_cast<int>(sv);
    const float fu = su - static_cast<float>(tx), fv = sv - static_cast<float>(ty);
    const float edge = std::min(std::min(fu, 1 - fu), std::min(fv, 1 - fv));
    const V3 grout{0.36f, 0.34f, 0.31f};
    if (edge < 0.008f) return grout * (0.9f + 0.2f * valueNoise(u * 128, v * 128, 128, 128, 21));
    const float tone = 0.94f + 0.1f * hashUnit(static_cast<uint32_t>(tx), static_cast<uint32_t>(ty), 22);
    V3 c;
    if (((tx + ty) & 1) == 0) {
        const float n = fbm(u, v, 4, 5, 23);
        const float vein = std::fabs(std::sin(2 * kPi * (2 * u + v) + n * 9.0f));
        const float dark = 1.0f - smoothstep(0.0f, 0.12f, vein);
        c = lerp(V3{0.88f, 0.85f, 0.78f}, V3{0.55f, 0.52f, 0.50f}, 0.55f * dark);
        c = c * (0.95f + 0.1f * fbm(u, v, 16, 3, 24));
    } else {
        const float n = fbm(u, v, 8, 4, 25);
        c = lerp(V3{0.62f, 0.30f, 0.20f}, V3{0.46f, 0.21f, 0.14f}, n);
    }
    // A narrow bevel darkens the tile edges.
    const float bevel = smoothstep(0.008f, 0.03f, edge);
    return c * (tone * (0.8f + 0.2f * bevel));
}

// Oak planks running along u, eight to a repeat, joints staggered.
V3 oak(float u, float v) {
    const float sv = v * 8;
    const int row = static_cast<int>(sv);
    const float fv = sv - static_cast<float>(row);
    const float offset = hashUnit(static_cast<uint32_t>(row), 7, 31);
    const float pu = frac(u * 2 + offset);  // two planks per repeat along a row
    const int plank = static_cast<int>(std::floor(u * 2 + offset));
    const V3 gap{0.18f, 0.11f, 0.06f};
    if (fv < 0.025f || fv > 0.975f || pu < 0.006f) return gap;
    const float tone = 0.85f + 0.3f * hashUnit(static_cast<uint32_t>(row),
                                               static_cast<uint32_t>(plank & 1), 32);
    const float warp = fbm(u, v, 4, 4, 33);
    const float rings = 0.5f + 0.5f * std::sin(2 * kPi * (v * 8 * 5 + warp * 4.0f + offset * 7));
    const float fibre = valueNoise(u * 8, v * 256, 8, 256, 34);
    V3 c = lerp(V3{0.62f, 0.43f, 0.25f}, V3{0.42f, 0.27f, 0.14f}, 0.55f * rings + 0.25f * fibre);
    return c * tone;
}

// Sandstone ashlar: four courses per repeat, blocks staggered by half.
V3 sandstone(float u, float v) {
    const float sv = v * 4;
    const int course = static_cast<int>(sv);
    const float fv = sv - static_cast<float>(course);
    const float su = u * 2 + ((course & 1) ? 0.5f : 0.0f);
    const int blk = static_cast<int>(std::floor(su));
    const float fu = su - std::floor(su);
    const float mortarW = 0.02f;
    const V3 mortar{0.78f, 0.75f, 0.68f};
    if (fv < mortarW || fv > 1 - mortarW || fu < mortarW * 0.5f || fu > 1 - mortarW * 0.5f)
        return mortar * (0.92f + 0.1f * valueNoise(u * 64, v * 64, 64, 64, 41));
    const float tone = 0.88f + 0.2f * hashUnit(static_cast<uint32_t>(course),
                                               static_cast<uint32_t>(blk & 1), 42);
    const float n = fbm(u, v, 8, 5, 43);
    const float strata = 0.5f + 0.5f * std::sin(2 * kPi * (v * 24 + n * 2));
    const float pit = valueNoise(u * 128, v * 128, 128, 128, 44) > 0.86f ? 0.75f : 1.0f;
    V3 c = lerp(V3{0.78f, 0.67f, 0.51f}, V3{0.64f, 0.53f, 0.39f}, 0.6f * n + 0.25f * strata);
    return c * (tone * pit);
}

float ironLevel(float u, float v) {
    const float brushed = valueNoise(u * 4, v * 96, 4, 96, 51);
    const float blotch = fbm(u, v, 4, 4, 52);
    return std::clamp(0.15f + 0.55f * blotch + 0.3f * brushed, 0.0f, 1.0f);
}
V3 ironPalette(int i) {
    const float t = static_cast<float>(i) / 255.0f;
    return lerp(V3{0.09f, 0.085f, 0.08f}, V3{0.52f, 0.49f, 0.45f}, t);
}

V3 concrete(float u, float v) {
    const float n = fbm(u, v, 4, 6, 61);
    const float speck = valueNoise(u * 100, v * 100, 100, 100, 62) > 0.8f ? 0.9f : 1.0f;
    return V3{0.64f, 0.63f, 0.60f} * ((0.85f + 0.3f * n) * speck);
}

V3 sky(float u, float v) {
    V3 c = lerp(V3{0.85f, 0.89f, 0.95f}, V3{0.30f, 0.50f, 0.88f}, std::pow(v, 0.7f));
    const float cloud = smoothstep(0.52f, 0.75f, fbm(u * 0.75f, v * 0.5f, 3, 6, 71));
    return lerp(c, V3{0.97f, 0.97f, 0.96f}, cloud * 0.85f);
}

// Frosted glass, brightest in the middle; stepped so it compresses into runs.
V3 lampGlass(float u, float v) {
    const float r = std::min(1.0f, 2.0f * std::hypot(u - 0.5f, v - 0.5f));
    const float step = std::floor((1 - r) * 6) / 6;
    return lerp(V3{1.0f, 0.80f, 0.52f}, V3{1.0f, 0.96f, 0.86f}, step);
}

V3 meanColour(const Picture& p) {
    double s[3] = {0, 0, 0};
    for (size_t i = 0; i < p.rgb.size(); i += 3)
        for (int k = 0; k < 3; ++k) s[k] += p.rgb[i + k];
    const double n = 255.0 * static_cast<double>(p.rgb.size() / 3);
    return {static_cast<float>(s[0] / n), static_cast<float>(s[1] / n),
            static_cast<float>(s[2] / n)};
}

// Reflectance for the bounce: the texture's mean, a little under it since
// the pictures carry some baked-in shading of their own.
constexpr float kAlbedoScale = 0.85f;

}  // namespace

std::vector<BaseTexture> describeTextures() {
    std::vector<BaseTexture> t(static_cast<size_t>(Tex::Count));
    auto set = [&](Tex which, const char* file, const char* path, FileForm form) {
        BaseTexture& b = t[static_cast<size_t>(which)];
        b.tex = which;
        b.fileName = file;
        b.bitmapPath = path;
        b.form = form;
    };
    // Bitmap paths as the exporter left them: mostly absolute Windows paths of
    // the artist's machine, a few bare names.
    set(Tex::Plaster, "plaster.bmp", "C:\\3dsmax\\maps\\lumivar\\plaster.bmp", FileForm::Bmp24);
    set(Tex::Tiles, "floortiles.tga", "C:\\3dsmax\\maps\\lumivar\\floortiles.tga", FileForm::TgaRle);
    set(Tex::Wood, "oak.jpg", "C:\\Documents and Settings\\artist\\My Documents\\maps\\oak.jpg",
        FileForm::Jpeg);
    set(Tex::Stone, "sandstone.tga", "E:\\textures\\stone\\sandstone.tga", FileForm::TgaRaw);
    set(Tex::Metal, "iron.bmp", "iron.bmp", FileForm::Bmp8);
    set(Tex::Concrete, "concrete.bmp", "C:\\3dsmax\\maps\\lumivar\\concrete.bmp", FileForm::Bmp24);
    set(Tex::Sky, "sky.jpg", "C:\\3dsmax\\maps\\sky.jpg", FileForm::Jpeg);
    set(Tex::Glow, "lampglow.tga", "lampglow.tga", FileForm::TgaRle);
    return t;
}

std::vector<BaseTexture> makeTextures() {
    std::vector<BaseTexture> t = describeTextures();
    auto paint = [&](Tex which, int w, int h, const Shader& shade) {
        t[static_cast<size_t>(which)].pic = render(w, h, shade);
    };
    paint(Tex::Plaster, 512, 512, plaster);
    paint(Tex::Tiles, 512, 512, floorTiles);
    paint(Tex::Wood, 512, 512, oak);
    paint(Tex::Stone, 512, 512, sandstone);
    paint(Tex::Concrete, 250, 250, concrete);  // not a power of two: resampled at load
    paint(Tex::Sky, 480, 270, sky);
    paint(Tex::Glow, 32, 32, lampGlass);
    {
        BaseTexture& m = t[static_cast<size_t>(Tex::Metal)];
        const int n = 256;
        m.palette.resize(256 * 3);
        for (int i = 0; i < 256; ++i) {
            const V3 c = ironPalette(i);
            m.palette[i * 3 + 0] = static_cast<uint8_t>(std::lround(c.x * 255));
            m.palette[i * 3 + 1] = static_cast<uint8_t>(std::lround(c.y * 255));
            m.palette[i * 3 + 2] = static_cast<uint8_t>(std::lround(c.z * 255));
        }
        m.indices.resize(static_cast<size_t>(n) * n);
        m.pic.width = m.pic.height = n;
        m.pic.rgb.resize(static_cast<size_t>(n) * n * 3);
        for (int y = 0; y < n; ++y) {
            for (int x = 0; x < n; ++x) {
                const float l = ironLevel((x + 0.5f) / n, (y + 0.5f) / n);
                const uint8_t idx = static_cast<uint8_t>(std::lround(l * 255));
                m.indices[static_cast<size_t>(y) * n + x] = idx;
                std::copy(&m.palette[idx * 3], &m.palette[idx * 3] + 3, m.pic.at(x, y));
            }
        }
    }
    for (BaseTexture& b : t) b.albedo = meanColour(b.pic) * kAlbedoScale;
    return t;
}

bool writeTexture(const std::string& dir, const BaseTexture& t) {
    const std::string path = dir + "/" + t.fileName;
    switch (t.form) {
        case FileForm::Bmp24: return writeBmp24(path, t.pic);
        case FileForm::Bmp8: return writeBmp8(path, t.pic.width, t.pic.height, t.indices, t.palette);
        case FileForm::TgaRaw: return writeTga(path, t.pic, false);
        case FileForm::TgaRle: return writeTga(path, t.pic, true);
        case FileForm::Jpeg: return writeJpeg(path, t.pic, 90);
    }
    return false;
}

}  // namespace roomgen
