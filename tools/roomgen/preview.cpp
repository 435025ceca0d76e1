/*
 * Casts one ray per pixel, looks past back faces, and colours the pixel from the object it meets.
 * The hit's place in its triangle gives two interpolated coordinates: a repeating one for the base
 * texture and an atlas position in texels for the lightmap, hence two samplers with different edge
 * rules. The object index ties the inputs together, so looks and lightmaps must follow the scene's
 * object order, and textures the order of Tex.
 */
#include "preview.h"

#include <cmath>

namespace roomgen {

namespace {

constexpr float kVerticalFov = 60.0f * kPi / 180.0f;  // as the program's perspective

Vec3 sampleRepeat(const Picture& p, V2 uv) {
    // Texel centres sit at half coordinates. With a width of 4, u = 0 gives fx = -0.5, so x0 is
    // -1, tx is 0.5, and texels 3 and 0 mix equally across the seam.
    const float fx = (uv.x - std::floor(uv.x)) * static_cast<float>(p.width) - 0.5f;
    const float fy = (uv.y - std::floor(uv.y)) * static_cast<float>(p.height) - 0.5f;
    const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    const float tx = fx - static_cast<float>(x0), ty = fy - static_cast<float>(y0);
    auto at = [&](int x, int y) {
        // The remainder keeps its sign in C++: -1 % 4 is -1, so a width is added to reach 3, and
        // the second % brings 4 and above back into range.
        x = ((x % p.width) + p.width) % p.width;
        y = ((y % p.height) + p.height) % p.height;
        const uint8_t* c = p.at(x, y);
        return Vec3{c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f};
    };
    const Vec3 a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * tx;
    const Vec3 b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * tx;
    return a + (b - a) * ty;
}

Vec3 sampleClamp(const Picture& p, V2 texel) {
    // Holding the position between the first and last texel centres stops the opposite edge
    // bleeding in, and makes the plain cast below equal to a floor. At the far edge x1 falls back
    // on x0.
    const float fx = std::clamp(texel.x - 0.5f, 0.0f, static_cast<float>(p.width - 1));
    const float fy = std::clamp(texel.y - 0.5f, 0.0f, static_cast<float>(p.height - 1));
    const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
    const int x1 = std::min(x0 + 1, p.width - 1), y1 = std::min(y0 + 1, p.height - 1);
    const float tx = fx - static_cast<float>(x0), ty = fy - static_cast<float>(y0);
    auto at = [&](int x, int y) {
        const uint8_t* c = p.at(x, y);
        return Vec3{c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f};
    };
    const Vec3 a = at(x0, y0) + (at(x1, y0) - at(x0, y0)) * tx;
    const Vec3 b = at(x0, y1) + (at(x1, y1) - at(x0, y1)) * tx;
    return a + (b - a) * ty;
}

}  // namespace

Picture renderPreview(const Room& room, const SceneTriangles& scene, const std::vector<BaseTexture>& textures,
                      const std::vector<Picture>& lightmaps, const PreviewView& view, PreviewMode mode, int width,
                      int height) {
    Picture pic(width, height);
    const float cy = std::cos(view.yaw), sy = std::sin(view.yaw);
    const float cp = std::cos(view.pitch), sp = std::sin(view.pitch);
    const Vec3 forward{-sy * cp, sp, -cy * cp};
    // Right stays level whatever the pitch. The cross product vanishes at 90 degrees up or down,
    // where forward is parallel to world up, so a view must stay short of that.
    const Vec3 right = unitByReciprocal(cross(forward, Vec3{0, 1, 0}));
    const Vec3 up = cross(right, forward);
    const float th = std::tan(kVerticalFov * 0.5f);
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float px = (2.0f * (x + 0.5f) / width - 1.0f) * th * aspect;
            // Row 0 gets a negative py, so the rows run from the bottom of the view upwards.
            const float py = (2.0f * (y + 0.5f) / height - 1.0f) * th;
            const Vec3 dir = unitByReciprocal(forward + right * px + up * py);
            // Back faces are culled, as the program draws: look past them.
            RayHit hit;
            Vec3 from = view.eye;
            bool found = false;
            for (int tries = 0; tries < 8; ++tries) {
                if (!scene.bvh.closestHit(from, dir, 1e4f, hit, true)) break;
                if (!hit.backFace) {
                    found = true;
                    break;
                }
                // hit.t is a distance because dir has unit length; the extra millimetre keeps the
                // next ray from meeting the same face again. After eight back faces the pixel is
                // given up and keeps its initial value.
                from = from + dir * (hit.t + 1e-3f);
            }
            if (!found) continue;
            const int obj = scene.object[hit.triangle];
            const Vec3 base = sampleRepeat(textures[static_cast<size_t>(room.looks[obj].tex)].pic,
                                           SceneTriangles::at(scene.uv[hit.triangle], hit.u, hit.v));
            const Vec3 light = sampleClamp(lightmaps[obj], SceneTriangles::at(scene.lm[hit.triangle], hit.u, hit.v));
            Vec3 c = mode == PreviewMode::BaseOnly       ? base
                     : mode == PreviewMode::LightmapOnly ? light
                                                         : mul(base, light);
            uint8_t* out = pic.at(x, y);
            out[0] = static_cast<uint8_t>(std::lround(std::clamp(c.x, 0.0f, 1.0f) * 255));
            out[1] = static_cast<uint8_t>(std::lround(std::clamp(c.y, 0.0f, 1.0f) * 255));
            out[2] = static_cast<uint8_t>(std::lround(std::clamp(c.z, 0.0f, 1.0f) * 255));
        }
    }
    return pic;
}

// The stairs view, at yaw 35 and pitch 6 degrees, gives renderPreview a forward of about (-0.57,
// 0.10, -0.81): ahead, to the left and slightly up.
std::vector<PreviewView> previewViews() {
    const float deg = kPi / 180.0f;
    // One view for each feature, from where a viewer stands to use it (eye
    // 0.5 m above the floor, 1.9 m on the gallery).
    return {
        {"start", {0.0f, 0.5f, 0.0f}, 0.0f, 0.0f},
        {"stairs", {-4.6f, 0.5f, -8.0f}, 35.0f * deg, 6.0f * deg},
        {"gallery", {5.5f, 1.9f, -16.8f}, 70.0f * deg, -6.0f * deg},
        {"gallery_edge", {0.0f, 1.9f, -16.2f}, 180.0f * deg, -14.0f * deg},
        {"ramps", {6.6f, 0.5f, 1.0f}, 8.0f * deg, 4.0f * deg},
        {"slab", {4.0f, 0.5f, -9.8f}, -62.0f * deg, 8.0f * deg},
        {"block", {-2.2f, 0.5f, -4.0f}, 80.0f * deg, 0.0f},
        {"pillars", {0.0f, 0.5f, 5.0f}, -8.0f * deg, 10.0f * deg},
        {"doorway", {4.6f, 0.5f, 0.6f}, -122.0f * deg, 4.0f * deg},
        {"side_room", {9.0f, 0.5f, 5.4f}, -58.0f * deg, 0.0f},
        {"lamp", {-1.6f, 0.5f, -1.75f}, 0.0f, 25.0f * deg},
    };
}

}  // namespace roomgen
