/*
 * Keeps one box per object between frames and tests these boxes against each frame's frustum; a
 * separate check tells whether objects may be drawn singly.
 */
#include "model/visible_objects.h"

#include "model/model.h"

void VisibleObjects::refreshBounds(const Model& model) {
    bool same = revision_ == model.revision && arrays_.size() == model.objects.size();
    // Compares array addresses, not contents: vertices moved in place are noticed only if the
    // revision changes too.
    for (size_t i = 0; same && i < model.objects.size(); ++i) same = arrays_[i] == model.objects[i].mesh.vertices;
    if (same) return;
    revision_ = model.revision;
    arrays_.clear();
    bounds_.clear();
    for (const GeomObject& o : model.objects) {
        const Mesh& m = o.mesh;
        arrays_.push_back(m.vertices);
        Box box = Box::empty();
        // An object without faces still gets an entry, left empty, so positions in bounds_ stay
        // equal to object indices.
        if (m.vertices && m.faces && m.faceCount > 0)
            for (int32_t v = 0; v < m.vertexCount; ++v) box.add(m.vertices[v]);
        bounds_.push_back(box);
    }
}

const std::vector<int32_t>& VisibleObjects::update(const Model& model, const float clipFromWorld[16]) {
    refreshBounds(model);
    const Frustum frustum = frustumFromMatrix(clipFromWorld);
    visible_.clear();
    for (size_t i = 0; i < bounds_.size(); ++i)
        if (classify(frustum, bounds_[i]) != BoxSide::Outside) visible_.push_back(static_cast<int32_t>(i));
    // The caller gets a reference to the member list, which the next update clears and refills.
    return visible_;
}

bool drawsInAnyOrder(const Model& model, int applyMaterial, bool lit) {
    if (!applyMaterial) return true;
    if (!lit) return false;
    for (const GeomObject& o : model.objects) {
        // A missing material on an object without faces does not force false.
        if (o.mesh.faceCount <= 0) continue;
        if (o.materialRef < 0 || static_cast<size_t>(o.materialRef) >= model.materials.size()) return false;
    }
    return true;
}
