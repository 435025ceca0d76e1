// Recorded drawing: the Model's own drawing, compiled into display lists.
// Display lists fit this fixed-function pipeline: they keep every call
// (enables, binds, materials, coordinates) and the driver stores the
// vertices in its own buffers, so a replay submits the room in one call.
#include "model/model_draw_cache.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstring>

#include "gl/extensions.h"
#include "image/texture.h"
#include "model/model.h"

namespace {

// Tags that keep keys of different operations apart.
constexpr uint32_t kDrawTag = 1;
constexpr uint32_t kMultitexturedTag = 2;
constexpr uint32_t kDrawObjectsTag = 3;
constexpr uint32_t kMultitexturedObjectsTag = 4;

void put(std::vector<uint32_t>& out, uint32_t v) { out.push_back(v); }
void put(std::vector<uint32_t>& out, float f) {
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    out.push_back(b);
}
void putPointer(std::vector<uint32_t>& out, const void* p) {
    const uint64_t v = reinterpret_cast<uintptr_t>(p);
    out.push_back(static_cast<uint32_t>(v));
    out.push_back(static_cast<uint32_t>(v >> 32));
}

void putMaterial(std::vector<uint32_t>& out, const Material& m) {
    for (int k = 0; k < 4; ++k) {
        put(out, m.ambient[k]);
        put(out, m.diffuse[k]);
        put(out, m.specular[k]);
    }
    put(out, m.shine);
    put(out, m.shineStrength);
    put(out, m.selfIllum);
    put(out, static_cast<uint32_t>(m.textureIndex));
    put(out, static_cast<uint32_t>(m.subMaterialCount));
    put(out, static_cast<uint32_t>(m.doubleSided));
    put(out, static_cast<uint32_t>(m.noLightmap));
    putPointer(out, m.subMaterials);
    if (m.subMaterials)
        for (int32_t s = 0; s < m.subMaterialCount; ++s) putMaterial(out, m.subMaterials[s]);
}

// Everything of the model that the drawing reads, other than the contents
// of the vertex arrays.
void watch(const Model& model, std::vector<uint32_t>& out) {
    out.clear();
    put(out, static_cast<uint32_t>(model.objects.size()));
    for (const GeomObject& o : model.objects) {
        const Mesh& m = o.mesh;
        putPointer(out, m.vertices);
        putPointer(out, m.vertexNormals);
        putPointer(out, m.faceNormals);
        putPointer(out, m.faces);
        putPointer(out, m.tverts0);
        putPointer(out, m.tfaces0);
        putPointer(out, m.tverts1);
        putPointer(out, m.tfaces1);
        put(out, static_cast<uint32_t>(m.vertexCount));
        put(out, static_cast<uint32_t>(m.faceCount));
        put(out, static_cast<uint32_t>(m.tvertCount0));
        put(out, static_cast<uint32_t>(m.tvertCount1));
        put(out, static_cast<uint32_t>(o.materialRef));
    }
    put(out, static_cast<uint32_t>(model.materials.size()));
    for (const Material& m : model.materials) putMaterial(out, m);
    putPointer(out, model.textures);
    put(out, static_cast<uint32_t>(model.textureNames.size()));
    if (model.textures)
        for (size_t t = 0; t < model.textureNames.size(); ++t) put(out, model.textures[t].textureName);
}

// The state the immediate path reads while it runs, which the list then
// holds as constants.
void putDrawingState(std::vector<uint32_t>& key, int applyMaterial) {
    const bool lit = glIsEnabled(GL_LIGHTING) == GL_TRUE;
    put(key, static_cast<uint32_t>(lit));
    if (applyMaterial) {
        GLfloat v[4 * 4 + 1] = {};
        if (lit) {
            glGetMaterialfv(GL_FRONT, GL_AMBIENT, v);
            glGetMaterialfv(GL_FRONT, GL_DIFFUSE, v + 4);
            glGetMaterialfv(GL_FRONT, GL_SPECULAR, v + 8);
            glGetMaterialfv(GL_FRONT, GL_EMISSION, v + 12);
            glGetMaterialfv(GL_FRONT, GL_SHININESS, v + 16);
            for (GLfloat f : v) put(key, f);
        } else {
            glGetFloatv(GL_CURRENT_COLOR, v);
            for (int k = 0; k < 3; ++k) put(key, v[k]);  // alpha is neither used nor restored
        }
    }
    put(key, static_cast<uint32_t>(ext::hasMultitexture));
    put(key, static_cast<uint32_t>(ext::glActiveTextureARB != nullptr && ext::glMultiTexCoord2fvARB != nullptr));
    put(key, static_cast<uint32_t>(ext::hasAnisotropic));
    put(key, static_cast<uint32_t>(ext::anisotropyLevel));
}

}  // namespace

ModelDrawCache::~ModelDrawCache() { invalidate(); }

void ModelDrawCache::invalidate() {
    for (const Entry& e : entries_) glDeleteLists(e.list, static_cast<GLsizei>(e.lists));
    entries_.clear();
    watched_.clear();
}

template <typename Record>
const ModelDrawCache::Entry* ModelDrawCache::find(Model& model, const std::vector<uint32_t>& key, unsigned int lists,
                                                  Record record) {
    watch(model, now_);
    if (now_ != watched_) {
        invalidate();
        watched_.swap(now_);
    }
    ++clock_;
    for (Entry& e : entries_) {
        if (e.key == key && e.lists == lists) {
            e.lastUse = clock_;
            return &e;
        }
    }
    if (entries_.size() >= kMaxRecordings) {
        auto oldest = std::min_element(entries_.begin(), entries_.end(),
                                       [](const Entry& a, const Entry& b) { return a.lastUse < b.lastUse; });
        glDeleteLists(oldest->list, static_cast<GLsizei>(oldest->lists));
        entries_.erase(oldest);
    }
    const GLuint list = glGenLists(static_cast<GLsizei>(lists));
    if (list == 0) return nullptr;
    record(list);
    entries_.push_back(Entry{key, list, lists, clock_});
    ++made_;
    return &entries_.back();
}

template <typename Record>
void ModelDrawCache::replay(Model& model, std::vector<uint32_t>& key, Record record) {
    // Recorded, then called: the first frame of a configuration runs the
    // same list as every later one.
    const Entry* e = find(model, key, 1, [&](GLuint list) {
        glNewList(list, GL_COMPILE);
        record(nullptr, 0);
        glEndList();
    });
    if (e)
        glCallList(e->list);
    else  // no list to record into: draw as the model does
        record(nullptr, 0);
}

template <typename Record>
void ModelDrawCache::replayObjects(Model& model, const std::vector<int32_t>& order, Record record) {
    const unsigned int objects = static_cast<unsigned int>(model.objects.size());
    const Entry* e = objects == 0 ? nullptr : find(model, key_, objects, [&](GLuint base) {
        for (unsigned int i = 0; i < objects; ++i) {
            const int32_t index = static_cast<int32_t>(i);
            glNewList(base + i, GL_COMPILE);
            record(&index, 1);
            glEndList();
        }
    });
    if (!e) {
        record(order.data(), order.size());
        return;
    }
    if (order.empty()) return;
    glListBase(e->list);
    glCallLists(static_cast<GLsizei>(order.size()), GL_INT, order.data());
    glListBase(0);
}

namespace {

// Material colours without lighting are one current colour per object. Sent
// in immediate mode the driver keeps it constant over each triangle; inside
// a recorded list it becomes a per-vertex colour, which the software
// renderer interpolates with rounding that can move a channel by one. Such
// frames are drawn as the model draws them, so that every picture stays
// exactly the immediate one.
bool recordable(int applyMaterial) { return !applyMaterial || glIsEnabled(GL_LIGHTING) == GL_TRUE; }

// The key of one drawing call: what it was asked and the state it draws
// under. `channel` < 0 for the two-unit calls, which take none.
void drawKey(std::vector<uint32_t>& key, uint32_t tag, int mode, int applyMaterial, int channel, int flatNormals,
             int wireFrame) {
    key.clear();
    put(key, tag);
    put(key, static_cast<uint32_t>(mode));
    put(key, static_cast<uint32_t>(applyMaterial != 0));
    if (channel >= 0) put(key, static_cast<uint32_t>(channel));
    put(key, static_cast<uint32_t>(flatNormals != 0));
    put(key, static_cast<uint32_t>(wireFrame != 0));
    putDrawingState(key, applyMaterial);
}

}  // namespace

void ModelDrawCache::draw(Model& model, int mode, int applyMaterial, int channel, int flatNormals, int wireFrame) {
    if (!recordable(applyMaterial)) {
        model.draw(mode, applyMaterial, channel, flatNormals, wireFrame);
        return;
    }
    drawKey(key_, kDrawTag, mode, applyMaterial, channel, flatNormals, wireFrame);
    replay(model, key_,
           [&](const int32_t*, size_t) { model.draw(mode, applyMaterial, channel, flatNormals, wireFrame); });
}

void ModelDrawCache::drawMultitextured(Model& model, int mode, int applyMaterial, int flatNormals, int wireFrame) {
    if (!recordable(applyMaterial)) {
        model.drawMultitextured(mode, applyMaterial, flatNormals, wireFrame);
        return;
    }
    drawKey(key_, kMultitexturedTag, mode, applyMaterial, -1, flatNormals, wireFrame);
    replay(model, key_,
           [&](const int32_t*, size_t) { model.drawMultitextured(mode, applyMaterial, flatNormals, wireFrame); });
}

void ModelDrawCache::drawObjects(Model& model, int mode, int applyMaterial, int channel, int flatNormals, int wireFrame,
                                 const std::vector<int32_t>& order) {
    if (!recordable(applyMaterial)) {
        model.drawObjects(mode, applyMaterial, channel, flatNormals, wireFrame, order.data(), order.size());
        return;
    }
    drawKey(key_, kDrawObjectsTag, mode, applyMaterial, channel, flatNormals, wireFrame);
    replayObjects(model, order, [&](const int32_t* objects, size_t count) {
        model.drawObjects(mode, applyMaterial, channel, flatNormals, wireFrame, objects, count);
    });
}

void ModelDrawCache::drawMultitexturedObjects(Model& model, int mode, int applyMaterial, int flatNormals, int wireFrame,
                                              const std::vector<int32_t>& order) {
    if (!recordable(applyMaterial)) {
        model.drawMultitexturedObjects(mode, applyMaterial, flatNormals, wireFrame, order.data(), order.size());
        return;
    }
    drawKey(key_, kMultitexturedObjectsTag, mode, applyMaterial, -1, flatNormals, wireFrame);
    replayObjects(model, order, [&](const int32_t* objects, size_t count) {
        model.drawMultitexturedObjects(mode, applyMaterial, flatNormals, wireFrame, objects, count);
    });
}
