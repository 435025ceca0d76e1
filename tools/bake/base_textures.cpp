// Base textures: those the program could not draw (missing, or in a form
// its readers refuse), which the baked scene must not name, since the
// program stops at the first (each becomes untextured: its material's
// colour, which the writers give a plain picture of); and the others as the
// reflectance the bounces carry, texel by texel.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <tuple>

#include "bake_job.h"
#include "image/image.h"
#include "model/model.h"

namespace bake {

namespace {

// The reason in words, with the readers' Windows-1250 multiplication sign as an x.
std::string reasonOf(const ImageStatus& status) {
    if (status.fault == ImageFault::NotFound) return "it is missing";
    char text[300];
    describeImageStatus(status, text, sizeof text);
    std::string why = text;
    for (char& c : why)
        if (c == '\xD7') c = 'x';
    return "it cannot be read: " + why;
}

void untexture(Material& m, const std::set<int32_t>& bad) {
    if (bad.count(m.textureIndex)) m.textureIndex = -1;
    for (int k = 0; k < m.subMaterialCount && m.subMaterials; ++k) untexture(m.subMaterials[k], bad);
}

// Base pictures are brought down to at most this side for the bounces:
// a lightmap texel spans several of their pixels anyway.
constexpr int kAlbedoSide = 128;

// The image as reflectance, box-filtered down to at most kAlbedoSide a side.
lightbake::AlbedoPicture reflectanceOf(const Image& image) {
    lightbake::AlbedoPicture p;
    const int step = std::max(1, (std::max(image.width, image.height) + kAlbedoSide - 1) / kAlbedoSide);
    p.width = (image.width + step - 1) / step;
    p.height = (image.height + step - 1) / step;
    p.rgb.assign(static_cast<size_t>(p.width) * p.height, Vec3{0, 0, 0});
    std::vector<float> count(p.rgb.size(), 0.0f);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const unsigned char* px = image.pixels + (static_cast<size_t>(y) * image.width + x) * image.bytesPerPixel;
            const size_t at = static_cast<size_t>(y / step) * p.width + x / step;
            float c[3];
            for (int k = 0; k < 3; ++k) c[k] = px[image.bytesPerPixel >= 3 ? (image.bgrOrder ? 2 - k : k) : 0] / 255.0f;
            p.rgb[at] += Vec3{c[0], c[1], c[2]} * kAlbedoScale;
            count[at] += 1.0f;
        }
    for (size_t i = 0; i < p.rgb.size(); ++i) p.rgb[i] = p.rgb[i] * (1.0f / std::max(count[i], 1.0f));
    return p;
}

}  // namespace

std::vector<lightbake::AlbedoPicture> albedoPictures(const Model& model) {
    std::vector<lightbake::AlbedoPicture> out(model.objects.size());
    std::map<int32_t, lightbake::AlbedoPicture> read;
    for (size_t i = 0; i < model.objects.size(); ++i) {
        const GeomObject& o = model.objects[i];
        const Material* m = baseMaterial(model, o);
        if (!m || !o.mesh.tverts0 || !o.mesh.tfaces0 || m->textureIndex < 0 ||
            static_cast<size_t>(m->textureIndex) >= model.textureNames.size())
            continue;
        const int32_t t = m->textureIndex;
        auto it = read.find(t);
        if (it == read.end()) {
            const bool held = static_cast<size_t>(t) < model.textureData.size() && !model.textureData[t].empty();
            Image image =
                held ? readImageMemory(model.textureData[t].data(), model.textureData[t].size(), model.textureNames[t])
                     : readImage(model.textureNames[t]);
            lightbake::AlbedoPicture p;
            if (image.pixels) p = reflectanceOf(image);
            std::free(image.pixels);
            it = read.emplace(t, std::move(p)).first;
        }
        out[i] = it->second;
    }
    return out;
}

void setBaseCoordinates(const Model& model, const std::vector<ObjectCharts>& charts, const lightbake::BakeScene& scene,
                        lightbake::SceneTriangles& triangles) {
    // Which face of its object each patch triangle came from, by its corners.
    std::map<std::tuple<int, int, int, int>, std::pair<size_t, int>> faceOf;
    for (size_t i = 0; i < charts.size() && i < model.objects.size(); ++i)
        for (size_t f = 0; f < charts[i].faces.size(); ++f) {
            const CornerPlace& c = charts[i].faces[f];
            if (c.patch >= 0) faceOf[{c.patch, c.vertex[0], c.vertex[1], c.vertex[2]}] = {i, static_cast<int>(f)};
        }
    std::vector<size_t> first(scene.patches.size() + 1, 0);
    for (size_t p = 0; p < scene.patches.size(); ++p) first[p + 1] = first[p] + scene.patches[p].tris.size();
    for (size_t t = 0; t < triangles.corners.size() && t < triangles.uv.size(); ++t) {
        const int p = triangles.patch[t];
        const auto& tri = scene.patches[p].tris[t - first[p]];
        const auto found = faceOf.find({p, tri[0], tri[1], tri[2]});
        if (found == faceOf.end()) continue;
        const Mesh& mesh = model.objects[found->second.first].mesh;
        const int f = found->second.second;
        if (!mesh.tverts0 || !mesh.tfaces0 || f >= mesh.faceCount) continue;
        const Face& tf = mesh.tfaces0[f];
        const uint16_t corner[3] = {tf.a, tf.b, tf.c};
        for (int k = 0; k < 3; ++k)
            if (corner[k] < mesh.tvertCount0)
                triangles.uv[t][k] = V2{mesh.tverts0[corner[k]].u, mesh.tverts0[corner[k]].v};
    }
}

std::set<std::string> dropUnusableTextures(Model& model, std::vector<std::string>& notes) {
    std::set<int32_t> bad;
    std::set<std::string> paths;
    for (size_t i = 0; i < model.textureNames.size(); ++i) {
        ImageStatus status;
        const bool held = i < model.textureData.size() && !model.textureData[i].empty();
        Image image = held ? readImageMemory(model.textureData[i].data(), model.textureData[i].size(),
                                             model.textureNames[i], &status)
                           : readImage(model.textureNames[i], &status);
        if (image.pixels) {
            std::free(image.pixels);
            continue;
        }
        bad.insert(static_cast<int32_t>(i));
        paths.insert(model.textureNames[i]);
        notes.push_back("texture \"" + std::string(model.textureNames[i]) + "\": " + reasonOf(status) +
                        "; its surfaces are written in their material's colour");
    }
    if (bad.empty()) return paths;
    for (Material& m : model.materials) untexture(m, bad);
    return paths;
}

}  // namespace bake
