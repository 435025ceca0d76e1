// assimp's scene into the Model: each triangle mesh one object (assimp has
// split them at the vertex limit), its UV channels as the base and lightmap
// coordinates, lights and cameras in world coordinates. Units: what assimp
// gives, in metres, except FBX, whose files say how many centimetres a unit is.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include <assimp/scene.h>

#include "model/model.h"
#include "scenefile/assimp_local.h"
#include "scenefile/scenefile_local.h"

namespace scenefile {

namespace {

// Fills the Model's objects and the SceneInfo's lights and cameras from a loaded assimp scene.
// convertAssimpScene drives it and must convert the materials first, because that step builds the
// channel table addMesh looks up by material index. Meshes follow, then the unit scale, then
// lights and cameras. Vertices are copied unscaled and the scale is left in info.scale, while
// light and camera positions are multiplied by it here. A failed conversion returns 0 and leaves
// what was already added in the Model; an allocation failure leaves as an exception.
constexpr float kPi = 3.14159265358979f;

bool finite(const aiVector3D& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Normalises, so (3, 0, 4) gives (0.6, 0, 0.8). A zero, NaN or overflowing length gives a default
// Vec3 instead of a division by it; the light and camera code tests for zero to keep its own
// defaults.
Vec3 unit(const aiVector3D& v) {
    const float l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // Written as a negated comparison so that a NaN length fails it too.
    if (!(l > 0.0f) || !std::isfinite(l)) return Vec3();
    return Vec3(v.x / l, v.y / l, v.z / l);
}

// Metres per unit of the file: FBX files carry their unit in centimetres.
float unitScale(const aiScene& scene) {
    if (!scene.mMetaData) return 1.0f;
    // The metadata lookup succeeds only for the type the value was stored as, so both double and
    // float are tried. A factor of 2.54 gives 0.0254 metres per unit; a missing or non-positive
    // one gives 1.
    double centimetres = 0.0;
    float narrow = 0.0f;
    if (scene.mMetaData->Get("UnitScaleFactor", centimetres) && centimetres > 0.0) return float(centimetres / 100.0);
    if (scene.mMetaData->Get("UnitScaleFactor", narrow) && narrow > 0.0f) return narrow / 100.0f;
    return 1.0f;
}

// Texture corners use the same indices as the positions, so the texture faces are a plain copy of
// the mesh's faces. The outputs are references to the mesh's own fields, and a channel the mesh
// lacks leaves them as they were.
void copyChannel(const aiMesh& mesh, unsigned channel, TexVert*& tverts, int32_t& count, Face*& tfaces,
                 const Face* faces, int32_t faceCount) {
    if (channel >= AI_MAX_NUMBER_OF_TEXTURECOORDS || !mesh.mTextureCoords[channel]) return;
    tverts = new TexVert[mesh.mNumVertices];
    count = static_cast<int32_t>(mesh.mNumVertices);
    for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
        const aiVector3D& t = mesh.mTextureCoords[channel][v];
        // A bad coordinate becomes 0, where a bad position makes addMesh refuse the whole scene.
        tverts[v].u = std::isfinite(t.x) ? t.x : 0.0f;
        tverts[v].v = std::isfinite(t.y) ? t.y : 0.0f;
    }
    tfaces = new Face[faceCount];
    std::memcpy(tfaces, faces, sizeof(Face) * static_cast<size_t>(faceCount));
}

// One triangle mesh as one object; 0 with lastError for what the Model
// cannot hold.
int addMesh(const aiMesh& mesh, unsigned index, const char* path, const std::vector<UvChannels>& channels,
            Model& model) {
    const std::string place = "mesh " + std::to_string(index);
    // Face corners are stored in 16 bits, so the vertex count has to be checked before any index
    // is narrowed.
    if (mesh.mNumVertices > static_cast<unsigned>(kMaxObjectVertices))
        return fail(model, path, place, "more than 65536 vertices after splitting");
    GeomObject object;
    copyName(object.name, sizeof object.name, mesh.mName.length ? mesh.mName.C_Str() : place.c_str());
    object.materialRef = static_cast<int32_t>(mesh.mMaterialIndex);
    model.objects.push_back(object);  // owned by the Model from here, so nothing leaks on a throw
    // The reference holds only while model.objects does not grow; nothing more is pushed in this
    // function.
    Mesh& m = model.objects.back().mesh;
    m.vertexCount = static_cast<int32_t>(mesh.mNumVertices);
    m.vertices = new Vec3[mesh.mNumVertices];
    for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
        const aiVector3D& p = mesh.mVertices[v];
        if (!finite(p)) return fail(model, path, place + ", vertex " + std::to_string(v), "not a finite position");
        m.vertices[v] = Vec3(p.x, p.y, p.z);
    }
    int32_t faces = 0;
    // Counts first to size the array. The copying loop below applies the same test, so k ends at
    // exactly this count: faces of 3, 2 and 3 corners give 2.
    for (unsigned f = 0; f < mesh.mNumFaces; ++f)
        if (mesh.mFaces[f].mNumIndices == 3) ++faces;
    m.faceCount = faces;
    m.faces = new Face[faces > 0 ? faces : 1];
    int32_t k = 0;
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
        const aiFace& face = mesh.mFaces[f];
        if (face.mNumIndices != 3) continue;
        // Checked at full width, before the casts: as a uint16_t, an index of 65536 would turn
        // into 0 and pass for a real vertex.
        for (int c = 0; c < 3; ++c)
            if (face.mIndices[c] >= mesh.mNumVertices)
                return fail(model, path, place + ", face " + std::to_string(f), "a corner past the vertices");
        m.faces[k++] = Face{static_cast<uint16_t>(face.mIndices[0]), static_cast<uint16_t>(face.mIndices[1]),
                            static_cast<uint16_t>(face.mIndices[2])};
    }
    // A material index outside the table falls back to channel 0 for the base and 1 for the
    // lightmap.
    const UvChannels uv = mesh.mMaterialIndex < channels.size() ? channels[mesh.mMaterialIndex] : UvChannels{};
    copyChannel(mesh, uv.base, m.tverts0, m.tvertCount0, m.tfaces0, m.faces, faces);
    copyChannel(mesh, uv.lightmap, m.tverts1, m.tvertCount1, m.tfaces1, m.faces, faces);
    if (mesh.mNormals) {
        m.vertexNormals = new Vec3[mesh.mNumVertices];
        for (unsigned v = 0; v < mesh.mNumVertices; ++v) m.vertexNormals[v] = unit(mesh.mNormals[v]);
        // A false result is treated as lack of memory; readAssimpScene catches the exception and
        // reports it.
        if (!fillFaceNormals(model.objects.back())) throw std::bad_alloc();
    }
    return 1;
}

const char* lightTypeName(aiLightSourceType t) {
    switch (t) {
        case aiLightSource_DIRECTIONAL: return "directional";
        case aiLightSource_POINT: return "point";
        case aiLightSource_SPOT: return "spot";
        case aiLightSource_AMBIENT: return "ambient";
        case aiLightSource_AREA: return "area";
        default: return "undefined";
    }
}

void addLights(const aiScene& scene, const char* path, float scale, SceneInfo& info) {
    for (unsigned i = 0; scene.mLights && i < scene.mNumLights; ++i) {
        const aiLight& l = *scene.mLights[i];
        SceneLight out;
        out.name = l.mName.C_Str();
        out.typeName = lightTypeName(l.mType);
        out.place = "light " + std::to_string(i);
        // Ambient, area and undefined lights are still passed on as Unknown, with typeName telling
        // them apart.
        out.kind = l.mType == aiLightSource_POINT         ? SceneLight::Kind::Point
                   : l.mType == aiLightSource_SPOT        ? SceneLight::Kind::Spot
                   : l.mType == aiLightSource_DIRECTIONAL ? SceneLight::Kind::Directional
                                                          : SceneLight::Kind::Unknown;
        // A light with a bad value is not dropped: it is added with badValue set, and a warning
        // names it.
        if (!finite(l.mPosition) || !finite(l.mDirection)) out.badValue = "a position or direction";
        out.position = Vec3(l.mPosition.x * scale, l.mPosition.y * scale, l.mPosition.z * scale);
        const Vec3 d = unit(l.mDirection);
        // A light without a usable direction keeps SceneLight's default one.
        if (d.x != 0.0f || d.y != 0.0f || d.z != 0.0f) out.direction = d;
        // assimp folds the intensity into the colour.
        out.colour = Vec3(l.mColorDiffuse.r, l.mColorDiffuse.g, l.mColorDiffuse.b);
        out.intensity = 1.0f;
        if (l.mType == aiLightSource_SPOT) {
            // assimp's cone angles are from the axis to the edge, in radians.
            out.hotspotDegrees = 2.0f * l.mAngleInnerCone * 180.0f / kPi;
            // Doubled to span the whole cone: an outer angle of 0.3927 radians (22.5 degrees)
            // gives a falloff of 45.
            out.falloffDegrees = 2.0f * l.mAngleOuterCone * 180.0f / kPi;
        }
        if (!out.badValue.empty())
            info.warnings.push_back(std::string(path) + ", " + out.place + " \"" + out.name + "\": " + out.badValue +
                                    " is not a finite number");
        info.lights.push_back(out);
    }
}

void addCameras(const aiScene& scene, float scale, SceneInfo& info) {
    for (unsigned i = 0; scene.mCameras && i < scene.mNumCameras; ++i) {
        const aiCamera& c = *scene.mCameras[i];
        SceneCamera out;
        out.name = c.mName.C_Str();
        out.place = "camera " + std::to_string(i);
        out.position = Vec3(c.mPosition.x * scale, c.mPosition.y * scale, c.mPosition.z * scale);
        const Vec3 forward = unit(c.mLookAt);
        if (forward.x != 0.0f || forward.y != 0.0f || forward.z != 0.0f) out.forward = forward;
        const Vec3 up = unit(c.mUp);
        if (up.x != 0.0f || up.y != 0.0f || up.z != 0.0f) out.up = up;
        // assimp's header calls mHorizontalFOV half the angle, but its
        // COLLADA and FBX importers store the whole one (a Blender camera of
        // 39.6 degrees comes as 0.691); the layer gives the whole vertical angle.
        const float whole = c.mHorizontalFOV;
        // Inside this range half the angle stays below a right angle, where the tangent is finite
        // and positive. Zero, NaN or anything wider leaves yfov at its default.
        if (whole > 0.0f && whole < kPi) {
            const float aspect = c.mAspect > 0.0f ? c.mAspect : 1.0f;
            // The aspect divides the tangent, not the angle. A width of 0.691 radians at 16:9
            // gives tan 0.36, then 0.2025, and so about 0.4 radians (22.9 degrees) of height. An
            // aspect of 0 counts as 1 and leaves the angle unchanged.
            out.yfov = 2.0f * std::atan(std::tan(0.5f * whole) / aspect);
        }
        info.cameras.push_back(out);
    }
}

}  // namespace

int convertAssimpScene(const aiScene& scene, const char* path, const ReadOptions& options, Model& model,
                       SceneInfo& info) {
    std::vector<UvChannels> channels;
    if (!convertAssimpMaterials(scene, path, options, model, info, channels)) return 0;
    unsigned passedOver = 0;
    for (unsigned i = 0; scene.mMeshes && i < scene.mNumMeshes; ++i) {
        const aiMesh& mesh = *scene.mMeshes[i];
        // Skipped meshes still use up their number, so "mesh 3" in a message is assimp's index and
        // may differ from the object's index in the Model.
        if (!(mesh.mPrimitiveTypes & aiPrimitiveType_TRIANGLE)) {
            ++passedOver;
            continue;
        }
        if (!addMesh(mesh, i, path, channels, model)) return 0;
    }
    if (passedOver)
        info.warnings.push_back(std::string(path) + ": " + std::to_string(passedOver) +
                                " mesh(es) of points or lines passed over");
    const float scale = unitScale(scene);
    info.scale = scale;
    addLights(scene, path, scale, info);
    addCameras(scene, scale, info);
    return 1;
}

}  // namespace scenefile
