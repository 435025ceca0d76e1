// The glTF writer: objects into corner-indexed primitives in one .bin,
// materials with their lightmaps, cameras and lights; JSON written by hand
// (the shapes are few and fixed).
#include "scenefile/gltf_writer.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <new>
#include <tuple>
#include <unordered_map>

#include "model/model.h"

namespace scenefile {

namespace {

constexpr int kArrayBuffer = 34962, kElementArrayBuffer = 34963;

std::string quote(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// JSON has no spelling for infinity or NaN, so both become 0. Nine significant digits are enough
// to restore any float exactly, which keeps the written min and max equal to the floats stored in
// the .bin.
std::string num(double v) {
    if (!std::isfinite(v)) v = 0.0;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", v);
    return buf;
}

std::string join(const std::vector<std::string>& items) {
    std::string s;
    for (size_t i = 0; i < items.size(); ++i) s += (i ? "," : "") + items[i];
    return s;
}

// Holds references to the Model and the lightmaps, so both must outlive it. The maps remember what
// has already been emitted, so that a material or texture used by many objects is written once.
struct Writer {
    const Model& model;
    const GltfLightmaps& lightmaps;
    std::filesystem::path folder;  // of the .gltf, absolute
    std::vector<unsigned char> bin;
    std::vector<std::string> views, accessors, meshes, nodes, materials, textures, images, cameras, lights;
    // (materialRef, lightmap file, the Model's own lightmap texture) -> glTF material
    std::map<std::tuple<int32_t, std::string, int32_t>, int> materialOf;
    // Kept apart from lightmapTexture because the keys differ: a Model texture is known by its
    // index, a lightmap by its file name.
    std::map<int32_t, int> baseTexture;  // textureNames index -> glTF texture
    std::map<std::string, int> lightmapTexture;
    // Set when a material really receives the lightmap extension; json() reads it to decide
    // whether to declare that extension.
    bool usesLightmaps = false;

    Writer(const Model& m, const GltfLightmaps& l, const std::filesystem::path& f)
        : model(m), lightmaps(l), folder(f) {}

    // Appends bytes to the buffer and returns the index of the bufferView that covers them. A
    // target of 0 means image bytes, for which the property is left out.
    int view(const void* data, size_t size, int target) {
        while (bin.size() % 4) bin.push_back(0);
        const size_t offset = bin.size();
        const unsigned char* p = static_cast<const unsigned char*>(data);
        bin.insert(bin.end(), p, p + size);
        std::string v =
            "{\"buffer\":0,\"byteOffset\":" + std::to_string(offset) + ",\"byteLength\":" + std::to_string(size);
        if (target) v += ",\"target\":" + std::to_string(target);
        views.push_back(v + "}");
        return static_cast<int>(views.size() - 1);
    }

    // Takes tightly packed values and returns an accessor index; components must be 2 or 3, and 12
    // floats with 3 components make a count of 4. With bounds set, values must hold at least one
    // element, as the first one seeds min and max.
    int floats(const std::vector<float>& values, int components, bool bounds) {
        const size_t count = values.size() / components;
        const int v = view(values.data(), values.size() * sizeof(float), kArrayBuffer);
        const char* type = components == 2 ? "VEC2" : "VEC3";
        std::string a = "{\"bufferView\":" + std::to_string(v) +
                        ",\"componentType\":5126,\"count\":" + std::to_string(count) + ",\"type\":\"" + type + "\"";
        if (bounds) {
            // glTF requires POSITION's min and max; readers size their bounds from them.
            std::string lo, hi;
            for (int c = 0; c < components; ++c) {
                float mn = values[c], mx = values[c];
                for (size_t i = 1; i < count; ++i) {
                    mn = std::fmin(mn, values[i * components + c]);
                    mx = std::fmax(mx, values[i * components + c]);
                }
                lo += (c ? "," : "") + num(mn);
                hi += (c ? "," : "") + num(mx);
            }
            a += ",\"min\":[" + lo + "],\"max\":[" + hi + "]";
        }
        accessors.push_back(a + "}");
        return static_cast<int>(accessors.size() - 1);
    }

    int indices(const std::vector<uint32_t>& corners, size_t vertexCount) {
        int v;
        int type;
        if (vertexCount <= 65536) {
            std::vector<uint16_t> small(corners.begin(), corners.end());
            v = view(small.data(), small.size() * 2, kElementArrayBuffer);
            type = 5123;
        } else {
            v = view(corners.data(), corners.size() * 4, kElementArrayBuffer);
            type = 5125;
        }
        accessors.push_back("{\"bufferView\":" + std::to_string(v) + ",\"componentType\":" + std::to_string(type) +
                            ",\"count\":" + std::to_string(corners.size()) + ",\"type\":\"SCALAR\"}");
        return static_cast<int>(accessors.size() - 1);
    }

    // Readers resolve a URI against the .gltf's own folder, not the working directory, so the path
    // is made absolute and then relative to that folder: from /out/a, the file /out/tex/x.png
    // becomes ../tex/x.png. The step is purely textual and does not need the file to exist.
    std::string relativeUri(const std::string& file) const {
        std::error_code ec;
        const std::filesystem::path absolute = std::filesystem::absolute(file, ec);
        if (ec) return uriFromPath(file);
        const std::filesystem::path rel = absolute.lexically_relative(folder);
        // The relative path is empty when there is no way from one to the other, as between two
        // Windows drives; the absolute path then stands in. The generic form uses forward slashes,
        // which uriFromPath leaves alone.
        return uriFromPath(rel.empty() ? absolute.generic_string() : rel.generic_string());
    }

    // Images and textures grow together, one of each per call, so a texture and its source share
    // the same index. json() relies on this when it tests only textures before writing both
    // arrays.
    int imageTexture(const std::string& imageJson) {
        images.push_back(imageJson);
        textures.push_back("{\"source\":" + std::to_string(images.size() - 1) + "}");
        return static_cast<int>(textures.size() - 1);
    }

    // Returns the glTF texture for an entry of textureNames, or -1 when the index names none. The
    // result is cached, so image bytes shared by several materials enter the .bin once.
    int baseTextureOf(int32_t index) {
        if (index < 0 || static_cast<size_t>(index) >= model.textureNames.size()) return -1;
        auto found = baseTexture.find(index);
        if (found != baseTexture.end()) return found->second;
        // textureData may be shorter than textureNames, or empty, so its size is checked
        // separately. An entry with bytes is embedded; otherwise the name is taken as a file path
        // and linked.
        const bool held = static_cast<size_t>(index) < model.textureData.size() && !model.textureData[index].empty();
        int t;
        if (held) {
            const std::vector<unsigned char>& bytes = model.textureData[index];
            // FF D8 opens every JPEG stream; whatever lacks it is labelled PNG.
            const bool jpeg = bytes.size() > 2 && bytes[0] == 0xFF && bytes[1] == 0xD8;
            const int v = view(bytes.data(), bytes.size(), 0);
            t = imageTexture("{\"bufferView\":" + std::to_string(v) + ",\"mimeType\":\"" +
                             (jpeg ? "image/jpeg" : "image/png") + "\"}");
        } else {
            t = imageTexture("{\"uri\":" + quote(relativeUri(model.textureNames[index])) + "}");
        }
        baseTexture[index] = t;
        return t;
    }

    // glTF keeps the lightmap inside the material, so one Model material used with two lightmaps
    // becomes two glTF materials. The key therefore holds all three arguments, and a repeated
    // combination returns the earlier index.
    int materialFor(int32_t ref, const std::string& lightmap, int32_t modelLightmap) {
        const auto key = std::make_tuple(ref, lightmap, modelLightmap);
        auto found = materialOf.find(key);
        if (found != materialOf.end()) return found->second;
        const bool valid = ref >= 0 && static_cast<size_t>(ref) < model.materials.size();
        // Stands in for a reference outside the material list, so that an object without a
        // material still gets a plain white one.
        static const Material white = [] {
            Material m;
            for (float& d : m.diffuse) d = 1.0f;
            return m;
        }();
        const Material& top = valid ? model.materials[ref] : white;
        // Colour and base texture come from the first sub-material when there is one, while the
        // name, self-illumination and two-sidedness are still read from the parent.
        const Material& base = top.subMaterialCount > 0 && top.subMaterials ? top.subMaterials[0] : top;
        std::string m = "{\"name\":" + quote(top.name[0] ? top.name : "material " + std::to_string(ref));
        // An alpha of 0 or less is written as 1.
        const float alpha = base.diffuse[3] > 0.0f ? base.diffuse[3] : 1.0f;
        m += ",\"pbrMetallicRoughness\":{\"baseColorFactor\":[" + num(base.diffuse[0]) + "," + num(base.diffuse[1]) +
             "," + num(base.diffuse[2]) + "," + num(alpha) + "]";
        const int t = baseTextureOf(base.textureIndex);
        if (t >= 0) m += ",\"baseColorTexture\":{\"index\":" + std::to_string(t) + "}";
        // Both factors default to 1 in glTF, which would make every surface metal, so the metallic
        // 0 has to be spelled out. Together they describe a matte, non-metallic surface.
        m += ",\"metallicFactor\":0,\"roughnessFactor\":1}";
        // emissiveFactor must stay within 0 to 1, so the glow is clamped before it scales the
        // diffuse colour: a diffuse of 0.8 with a glow of 0.5 emits 0.4.
        const float glow = std::fmin(1.0f, std::fmax(0.0f, top.selfIllum));
        if (glow > 0.0f)
            m += ",\"emissiveFactor\":[" + num(base.diffuse[0] * glow) + "," + num(base.diffuse[1] * glow) + "," +
                 num(base.diffuse[2] * glow) + "]";
        if (top.doubleSided) m += ",\"doubleSided\":true";
        if (!lightmap.empty() || modelLightmap >= 0) {
            auto lt = lightmapTexture.find(lightmap);
            int index;
            // A named lightmap file wins over the Model's own lightmap, which is used only when no
            // file is given and shares the base texture cache.
            if (lightmap.empty()) {
                index = baseTextureOf(modelLightmap);
            } else if (lt != lightmapTexture.end()) {
                index = lt->second;
            } else {
                // The name is encoded as given, without relativeUri, so a relative one is resolved
                // by readers from the .gltf's folder.
                index = imageTexture("{\"uri\":" + quote(uriFromPath(lightmap)) + "}");
                lightmapTexture[lightmap] = index;
            }
            // The index is -1 when the Model's lightmap number lies outside textureNames; the
            // material is then written without the extension. Reading sub-material 1 below relies
            // on object() passing a modelLightmap only after it has seen at least two
            // sub-materials.
            if (index >= 0) {
                // The Model's own lightmap keeps the intensity its sub-material carries.
                const float intensity =
                    lightmap.empty() && top.subMaterials ? top.subMaterials[1].diffuse[0] : lightmaps.intensity;
                m += ",\"extensions\":{\"MOZ_lightmap\":{\"index\":" + std::to_string(index) +
                     ",\"texCoord\":1,\"intensity\":" + num(intensity) + "}}";
                usesLightmaps = true;
            }
        }
        materials.push_back(m + "}");
        const int index = static_cast<int>(materials.size() - 1);
        materialOf[key] = index;
        return index;
    }

    // One object; false with `why` for an object that contradicts itself.
    bool object(size_t index, std::string& why) {
        const GeomObject& o = model.objects[index];
        const Mesh& m = o.mesh;
        // An object with no geometry is skipped without error and gets neither a mesh nor a node,
        // so glTF mesh numbers can differ from Model object numbers.
        if (m.faceCount <= 0 || m.vertexCount <= 0 || !m.faces || !m.vertices) return true;
        // A coordinate set counts only if its vertices, its faces and a positive count are all
        // there; has0 and has1 then guard each later access to it.
        const bool has0 = m.tverts0 && m.tfaces0 && m.tvertCount0 > 0;
        const bool has1 = m.tverts1 && m.tfaces1 && m.tvertCount1 > 0;
        std::string lightmap;
        // A lightmap given for the object takes precedence over one given for its material. Both
        // lists may be shorter than the Model's, hence the size checks.
        if (index < lightmaps.perObject.size()) lightmap = lightmaps.perObject[index];
        if (lightmap.empty() && o.materialRef >= 0 && static_cast<size_t>(o.materialRef) < lightmaps.perMaterial.size())
            lightmap = lightmaps.perMaterial[o.materialRef];
        if (!lightmap.empty() && !has1) {
            why = "object \"" + std::string(o.name) + "\" has a lightmap but no lightmap coordinates";
            return false;
        }
        int32_t modelLightmap = -1;
        // The Model's own lightmap is the texture of its second sub-material. It is used only when
        // the caller asks to keep it, no file replaces it and the mesh has a second coordinate set
        // to map it with.
        if (lightmap.empty() && has1 && lightmaps.keepModelLightmaps && o.materialRef >= 0 &&
            static_cast<size_t>(o.materialRef) < model.materials.size()) {
            const Material& mat = model.materials[o.materialRef];
            if (mat.subMaterialCount >= 2 && mat.subMaterials) modelLightmap = mat.subMaterials[1].textureIndex;
        }
        // The Model indexes positions and each coordinate set separately, but glTF allows a single
        // index per corner. Each distinct combination becomes one output vertex, numbered by first
        // appearance. Two triangles sharing an edge with equal coordinates have 6 corners but 4
        // vertices, indexed 0,1,2,0,2,3.
        std::unordered_map<uint64_t, uint32_t> vertexOf;
        std::vector<uint32_t> corners;
        corners.reserve(static_cast<size_t>(m.faceCount) * 3);
        std::vector<float> positions, normals, uv0, uv1;
        for (int32_t f = 0; f < m.faceCount; ++f) {
            const uint16_t v[3] = {m.faces[f].a, m.faces[f].b, m.faces[f].c};
            // A missing set gives index 0 at every corner, so it never splits a vertex.
            const uint16_t t0[3] = {has0 ? m.tfaces0[f].a : uint16_t(0), has0 ? m.tfaces0[f].b : uint16_t(0),
                                    has0 ? m.tfaces0[f].c : uint16_t(0)};
            const uint16_t t1[3] = {has1 ? m.tfaces1[f].a : uint16_t(0), has1 ? m.tfaces1[f].b : uint16_t(0),
                                    has1 ? m.tfaces1[f].c : uint16_t(0)};
            for (int k = 0; k < 3; ++k) {
                // Must come before any array is read with these indices. The texture indices are
                // tested only when their set exists, since a missing set may have a count of 0.
                if (v[k] >= m.vertexCount || (has0 && t0[k] >= m.tvertCount0) || (has1 && t1[k] >= m.tvertCount1)) {
                    why = "object \"" + std::string(o.name) + "\": face " + std::to_string(f) +
                          " indexes past its arrays";
                    return false;
                }
                // Each index has 16 bits and gets a slot of 20, so the three cannot overlap and
                // equal keys mean equal triples. Normals need no slot because they are stored per
                // position.
                const uint64_t key = uint64_t(v[k]) | uint64_t(t0[k]) << 20 | uint64_t(t1[k]) << 40;
                auto found = vertexOf.find(key);
                if (found != vertexOf.end()) {
                    corners.push_back(found->second);
                    continue;
                }
                // The number is the map's size before insertion. Each new vertex then appends once
                // to every array in use, which keeps position, normal and coordinates of vertex n
                // at the same place in each.
                const uint32_t n = static_cast<uint32_t>(vertexOf.size());
                vertexOf.emplace(key, n);
                corners.push_back(n);
                const Vec3& p = m.vertices[v[k]];
                positions.insert(positions.end(), {p.x, p.y, p.z});
                if (m.vertexNormals) {
                    const Vec3& nv = m.vertexNormals[v[k]];
                    const float len = std::sqrt(nv.x * nv.x + nv.y * nv.y + nv.z * nv.z);
                    // glTF normals are unit length; a zero normal gets the face's.
                    const Vec3 unit = len > 0.0f ? Vec3(nv.x / len, nv.y / len, nv.z / len)
                                                 : (m.faceNormals ? m.faceNormals[f] : Vec3(0, 1, 0));
                    normals.insert(normals.end(), {unit.x, unit.y, unit.z});
                }
                // The v coordinate is flipped, since glTF counts it from the top of the image
                // down: 0.25 becomes 0.75. The lightmap set gets the same flip.
                if (has0) uv0.insert(uv0.end(), {m.tverts0[t0[k]].u, 1.0f - m.tverts0[t0[k]].v});
                if (has1) uv1.insert(uv1.end(), {m.tverts1[t1[k]].u, 1.0f - m.tverts1[t1[k]].v});
            }
        }
        std::string attributes = "\"POSITION\":" + std::to_string(floats(positions, 3, true));
        // vertexNormals is present for the whole mesh or not at all, so normals is either empty or
        // as long as positions, as glTF requires of attributes in one primitive.
        if (!normals.empty()) attributes += ",\"NORMAL\":" + std::to_string(floats(normals, 3, false));
        if (has0) attributes += ",\"TEXCOORD_0\":" + std::to_string(floats(uv0, 2, false));
        if (has1) attributes += ",\"TEXCOORD_1\":" + std::to_string(floats(uv1, 2, false));
        const int ind = indices(corners, vertexOf.size());
        const int material = materialFor(o.materialRef, lightmap, modelLightmap);
        meshes.push_back("{\"name\":" + quote(o.name) + ",\"primitives\":[{\"attributes\":{" + attributes +
                         "},\"indices\":" + std::to_string(ind) + ",\"material\":" + std::to_string(material) + "}]}");
        // The node carries no transform, so the vertices land in the scene exactly where the Model
        // has them.
        nodes.push_back("{\"name\":" + quote(o.name) + ",\"mesh\":" + std::to_string(meshes.size() - 1) + "}");
        return true;
    }

    // A node placed at `position` whose -z looks along `forward`, +y along `up`.
    void placedNode(const std::string& name, const Vec3& position, const Vec3& forward, const Vec3& up,
                    const std::string& what) {
        // Builds a right-handed basis: z is minus forward, x is up cross z, and y follows from
        // both. Forward must be of unit length, since z is used unscaled and y takes its length.
        // Forward (0,0,-1) with up (0,1,0) gives the identity.
        const double z[3] = {-forward.x, -forward.y, -forward.z};
        double y[3] = {up.x, up.y, up.z};
        double x[3] = {y[1] * z[2] - y[2] * z[1], y[2] * z[0] - y[0] * z[2], y[0] * z[1] - y[1] * z[0]};
        double lx = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
        // Written as a negated comparison so that a NaN length also takes this branch.
        if (!(lx > 1e-9)) {  // up along forward: any perpendicular will do
            // Picks the X axis unless z already lies close to it, then the Y axis, so the cross
            // product cannot vanish for a unit z. For z = (0,1,0) this gives x = (0,0,1).
            const double a[3] = {std::fabs(z[0]) < 0.9 ? 1.0 : 0.0, std::fabs(z[0]) < 0.9 ? 0.0 : 1.0, 0.0};
            x[0] = a[1] * z[2] - a[2] * z[1], x[1] = a[2] * z[0] - a[0] * z[2], x[2] = a[0] * z[1] - a[1] * z[0];
            lx = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
        }
        for (double& c : x) c /= lx;
        // Recomputed from z and x instead of keeping the caller's up, which need not be
        // perpendicular to forward.
        y[0] = z[1] * x[2] - z[2] * x[1], y[1] = z[2] * x[0] - z[0] * x[2], y[2] = z[0] * x[1] - z[1] * x[0];
        std::string matrix;
        const double cols[4][3] = {
            {x[0], x[1], x[2]}, {y[0], y[1], y[2]}, {z[0], z[1], z[2]}, {position.x, position.y, position.z}};
        // glTF matrices are stored by columns: three axes each ending in 0, then the position
        // ending in 1.
        for (int c = 0; c < 4; ++c)
            matrix += (c ? "," : "") + num(cols[c][0]) + "," + num(cols[c][1]) + "," + num(cols[c][2]) + "," +
                      (c == 3 ? "1" : "0");
        nodes.push_back("{\"name\":" + quote(name) + ",\"matrix\":[" + matrix + "]," + what + "}");
    }

    void extras(const SceneInfo& info) {
        // A positive yfov, in radians, selects a perspective camera; it has no zfar, which glTF
        // reads as an infinite projection. Anything else becomes orthographic with a fixed view
        // volume.
        for (const SceneCamera& c : info.cameras) {
            const std::string projection =
                c.yfov > 0.0f ? "\"type\":\"perspective\",\"perspective\":{\"yfov\":" + num(c.yfov) + ",\"znear\":0.05}"
                              : std::string(
                                    "\"type\":\"orthographic\",\"orthographic\":{\"xmag\":1,\"ymag\":1,"
                                    "\"znear\":0,\"zfar\":1000}");
            cameras.push_back("{\"name\":" + quote(c.name) + "," + projection + "}");
            placedNode(c.name, c.position, c.forward, c.up, "\"camera\":" + std::to_string(cameras.size() - 1));
        }
        for (const SceneLight& l : info.lights) {
            const char* type = l.kind == SceneLight::Kind::Spot          ? "spot"
                               : l.kind == SceneLight::Kind::Directional ? "directional"
                                                                         : "point";
            std::string light = "{\"name\":" + quote(l.name) + ",\"type\":\"" + type + "\",\"color\":[" +
                                num(l.colour.x) + "," + num(l.colour.y) + "," + num(l.colour.z) +
                                "],\"intensity\":" + num(l.intensity);
            // Leaving the range out means an unlimited one in KHR_lights_punctual, so 0 or less is
            // not written.
            if (l.range > 0.0f) light += ",\"range\":" + num(l.range);
            if (l.kind == SceneLight::Kind::Spot) {
                // The Model's angles span the full cone while glTF measures from its axis, so the
                // divisor is 360 and not 180: 60 degrees become 0.5236, which is 30 degrees in
                // radians.
                const double toRadians = 3.141592653589793 / 360.0;  // whole degrees to half radians
                // The extension requires 0 <= inner < outer <= pi/2. The outer angle is clamped
                // first because the inner limit depends on it: a falloff of 60 with a hotspot of
                // 80 gives an outer of 0.5236 and an inner of about 0.5231 instead of 0.6981.
                const double outer = std::fmin(1.5707963, std::fmax(1e-4, l.falloffDegrees * toRadians));
                const double inner = std::fmin(outer * 0.999, std::fmax(0.0, l.hotspotDegrees * toRadians));
                light += ",\"spot\":{\"innerConeAngle\":" + num(inner) + ",\"outerConeAngle\":" + num(outer) + "}";
            }
            lights.push_back(light + "}");
            // A light pointing nearly straight up or down would be almost parallel to the Y axis,
            // so Z serves as up instead.
            const Vec3 up = std::fabs(l.direction.y) > 0.9f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
            placedNode(
                l.name, l.position, l.direction, up,
                "\"extensions\":{\"KHR_lights_punctual\":{\"light\":" + std::to_string(lights.size() - 1) + "}}");
        }
    }

    // Call it once all objects and extras are in. The extensions are listed as used, not as
    // required, so a reader that knows neither may still load the scene.
    std::string json(const std::string& binName) const {
        std::vector<std::string> used;
        if (usesLightmaps) used.push_back("\"MOZ_lightmap\"");
        if (!lights.empty()) used.push_back("\"KHR_lights_punctual\"");
        std::string scene;
        // The node tree is flat: every node is a root of the single scene.
        for (size_t i = 0; i < nodes.size(); ++i) scene += (i ? "," : "") + std::to_string(i);
        std::string j = "{\"asset\":{\"version\":\"2.0\",\"generator\":\"lumivar\"}";
        if (!used.empty()) j += ",\"extensionsUsed\":[" + join(used) + "]";
        // The schema wants arrays that are present to have members.
        j += ",\"scene\":0,\"scenes\":[{" + (scene.empty() ? "" : "\"nodes\":[" + scene + "]") + "}]";
        if (!nodes.empty()) j += ",\"nodes\":[" + join(nodes) + "]";
        if (!meshes.empty()) j += ",\"meshes\":[" + join(meshes) + "]";
        if (!materials.empty()) j += ",\"materials\":[" + join(materials) + "]";
        if (!textures.empty()) j += ",\"textures\":[" + join(textures) + "],\"images\":[" + join(images) + "]";
        if (!cameras.empty()) j += ",\"cameras\":[" + join(cameras) + "]";
        if (!lights.empty()) j += ",\"extensions\":{\"KHR_lights_punctual\":{\"lights\":[" + join(lights) + "]}}";
        // Only object() leads to view(), and it stores positions before any image, so a buffer
        // with bytes in it implies that views and accessors have entries too.
        if (!bin.empty()) {
            j += ",\"buffers\":[{\"byteLength\":" + std::to_string(bin.size()) +
                 ",\"uri\":" + quote(uriFromPath(binName)) + "}]";
            j += ",\"bufferViews\":[" + join(views) + "]";
            j += ",\"accessors\":[" + join(accessors) + "]";
        }
        return j + "}\n";
    }
};

bool writeFile(const std::string& path, const void* data, size_t size, std::string& why) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        why = std::string("cannot write: ") + std::strerror(errno);
        return false;
    }
    const bool ok = std::fwrite(data, 1, size, f) == size;
    // fclose stands first in the condition so that the file is closed even after a short write.
    // Its result counts as well, because buffered data may fail to reach the disk only then.
    if (std::fclose(f) != 0 || !ok) {
        why = std::string("cannot write: ") + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace

// Percent-encodes byte by byte whatever is not an unreserved URI character or a slash: a space
// becomes %20, and a two-byte UTF-8 letter becomes two escapes.
std::string uriFromPath(const std::string& path) {
    std::string out;
    for (unsigned char c : path) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           std::strchr("-._~/", c) != nullptr;
        // strchr also matches the terminating zero of its string, so a zero byte would pass as
        // plain without the second test.
        if (plain && c != 0) {
            out += static_cast<char>(c);
        } else {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    return out;
}

// Returns 1 on success, or 0 with error set to the file concerned and the reason. Standard
// exceptions are caught here and reported the same way. A null extras writes the objects alone.
int writeGltfScene(const char* path, const Model& model, const GltfLightmaps& lightmaps, const SceneInfo* extras,
                   std::string& error) {
    const std::string file = path;
    try {
        std::error_code ec;
        std::filesystem::path folder = std::filesystem::absolute(std::filesystem::path(file), ec).parent_path();
        Writer w(model, lightmaps, folder);
        std::string why;
        for (size_t i = 0; i < model.objects.size(); ++i)
            if (!w.object(i, why)) {
                error = file + ": " + why;
                return 0;
            }
        if (extras) w.extras(*extras);
        const std::filesystem::path p(file);
        // The .bin takes the .gltf's stem and folder, so out/hall.gltf goes with out/hall.bin. The
        // JSON names only hall.bin, which lets the pair be moved together.
        const std::string binName = p.stem().string() + ".bin";
        const std::string binPath = (p.parent_path() / binName).string();
        // Without binary data no .bin is written, matching json(), which then omits the buffers.
        // If writing it fails, the .gltf is not touched.
        if (!w.bin.empty() && !writeFile(binPath, w.bin.data(), w.bin.size(), why)) {
            error = binPath + ": " + why;
            return 0;
        }
        const std::string text = w.json(binName);
        if (!writeFile(file, text.data(), text.size(), why)) {
            error = file + ": " + why;
            return 0;
        }
    } catch (const std::bad_alloc&) {
        error = file + ": out of memory";
        return 0;
    } catch (const std::exception& e) {
        error = file + ": " + e.what();
        return 0;
    }
    return 1;
}

}  // namespace scenefile
