// The base textures: the surfaces (surfaces_local.h) painted texel by texel
// on a few threads, their relief lit from one fixed direction and baked
// into the picture, since the program draws nothing but base texture times
// lightmap; then the iron's palette picture, the albedo for the bake's
// bounce, and the files.
#include "textures.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

#include "noise.h"
#include "surfaces_local.h"

namespace roomgen {

namespace {

using Shader = std::function<Vec3(float u, float v)>;

float luminance(Vec3 c) { return 0.2126f * c.x + 0.7152f * c.y + 0.0722f * c.z; }

uint8_t toByte(float c) { return static_cast<uint8_t>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f)); }

// Rows are independent, so they are shared among a few threads; each texel
// is a pure function of its position, so the bytes do not depend on how many.
void forRows(int h, const std::function<void(int y)>& row) {
    const int n = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 4);
    std::vector<std::thread> pool;
    for (int t = 0; t < n; ++t)
        pool.emplace_back([&, t] {
            for (int y = t; y < h; y += n) row(y);
        });
    for (std::thread& th : pool) th.join();
}

Picture render(int w, int h, const Shader& shade) {
    Picture p(w, h);
    forRows(h, [&](int y) {
        for (int x = 0; x < w; ++x) {
            const Vec3 c = shade((static_cast<float>(x) + 0.5f) / static_cast<float>(w),
                                 (static_cast<float>(y) + 0.5f) / static_cast<float>(h));
            uint8_t* px = p.at(x, y);
            px[0] = toByte(c.x);
            px[1] = toByte(c.y);
            px[2] = toByte(c.z);
        }
    });
    return p;
}

// (u, v, one texel in repeat units) -> surface.
using ReliefShader = std::function<Surface(float u, float v, float texel)>;

// The repeat each material is drawn for, in metres: it sets the real size
// of grout, joints and pits and so the slope of the baked relief.
struct Material {
    int width, height;
    float repeatMetres;
    float meanLuminance;  // what the room's light was balanced for
};

// Relief is lit by one fixed light from the upper left (towards -u, +v and
// out of the surface): on a wall that is from above, like most of the
// room's light. Shading is relative to a flat face, so flat parts keep
// their albedo and grooves get a lit and a shadowed side.
const Vec3 kReliefLight = unitByReciprocal(Vec3{-0.45f, 0.55f, 0.70f});

Picture renderRelief(const Material& m, const ReliefShader& shade) {
    const int w = m.width, h = m.height;
    std::vector<Surface> s(static_cast<size_t>(w) * h);
    const float texel = 1.0f / static_cast<float>(w);
    forRows(h, [&](int y) {
        for (int x = 0; x < w; ++x)
            s[static_cast<size_t>(y) * w + x] = shade((static_cast<float>(x) + 0.5f) / static_cast<float>(w),
                                                      (static_cast<float>(y) + 0.5f) / static_cast<float>(h), texel);
    });
    // Slopes from the neighbours across the repeat's edges, so the shading
    // tiles like the surface does.
    const float texelMm = m.repeatMetres * 1000.0f / static_cast<float>(w);
    std::vector<Vec3> lit(s.size());
    forRows(h, [&](int y) {
        for (int x = 0; x < w; ++x) {
            auto hAt = [&](int i, int j) {
                return s[static_cast<size_t>(wrapIndex(j, h)) * w + wrapIndex(i, w)].height;
            };
            const float gx = (hAt(x + 1, y) - hAt(x - 1, y)) / (2.0f * texelMm);
            const float gy = (hAt(x, y + 1) - hAt(x, y - 1)) / (2.0f * texelMm);
            const Vec3 n = unitByReciprocal(Vec3{-gx, -gy, 1.0f});
            const float k = std::max(0.15f, dot(n, kReliefLight)) / kReliefLight.z;
            lit[static_cast<size_t>(y) * w + x] = s[static_cast<size_t>(y) * w + x].albedo * k;
        }
    });
    double sum = 0.0;
    for (const Vec3& c : lit) sum += luminance(c);
    const float scale = m.meanLuminance / static_cast<float>(sum / static_cast<double>(lit.size()));
    Picture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Vec3 c = lit[static_cast<size_t>(y) * w + x] * scale;
            uint8_t* px = p.at(x, y);
            px[0] = toByte(c.x);
            px[1] = toByte(c.y);
            px[2] = toByte(c.z);
        }
    return p;
}

Vec3 meanColour(const Picture& p) {
    double s[3] = {0, 0, 0};
    for (size_t i = 0; i < p.rgb.size(); i += 3)
        for (int k = 0; k < 3; ++k) s[k] += p.rgb[i + k];
    const double n = 255.0 * static_cast<double>(p.rgb.size() / 3);
    return {static_cast<float>(s[0] / n), static_cast<float>(s[1] / n), static_cast<float>(s[2] / n)};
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
    set(Tex::Wood, "oak.jpg", "C:\\Documents and Settings\\artist\\My Documents\\maps\\oak.jpg", FileForm::Jpeg);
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
    auto paintRelief = [&](Tex which, const Material& m, const ReliefShader& shade) {
        t[static_cast<size_t>(which)].pic = renderRelief(m, shade);
    };
    // Mean luminances as the light was balanced for; sizes where the
    // detail shows from eye height.
    paintRelief(Tex::Plaster, {1024, 1024, 2.5f, 0.819f}, plaster);
    paintRelief(Tex::Tiles, {1024, 1024, 2.0f, 0.556f}, floorTiles);
    paintRelief(Tex::Wood, {1024, 1024, 2.0f, 0.373f}, oak);
    paintRelief(Tex::Stone, {512, 512, 2.0f, 0.604f}, sandstone);
    // Not a power of two: resampled at load.
    paintRelief(Tex::Concrete, {500, 500, 1.5f, 0.635f}, concrete);
    paint(Tex::Sky, 480, 270, sky);
    paint(Tex::Glow, 32, 32, lampGlass);
    {
        BaseTexture& m = t[static_cast<size_t>(Tex::Metal)];
        const int n = 256;
        m.palette.resize(256 * 3);
        for (int i = 0; i < 256; ++i) {
            const Vec3 c = ironPalette(i);
            m.palette[i * 3 + 0] = static_cast<uint8_t>(std::lround(c.x * 255));
            m.palette[i * 3 + 1] = static_cast<uint8_t>(std::lround(c.y * 255));
            m.palette[i * 3 + 2] = static_cast<uint8_t>(std::lround(c.z * 255));
        }
        m.indices.resize(static_cast<size_t>(n) * n);
        m.pic = Picture(n, n);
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
