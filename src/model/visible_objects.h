// Which objects of a Model a frame draws: those whose bounds reach the view
// frustum, in file order.
//
// Contract:
// - update takes the frame's clip-from-world matrix (projection x modelview,
//   column-major) and returns the indices, ascending, of the objects with
//   faces whose bounding box is not wholly outside the frustum. Only objects
//   that could not reach a pixel are dropped, and the rest keep the order
//   the whole model is drawn in, so the picture is the whole model's.
//   (Drawing the nearest first was measured on the shipped room: the
//   software renderer's work per frame moved by less than 1 %, while pixels
//   where two surfaces have equal depth changed owner.)
// - Bounds are the boxes of each object's vertices, remembered while the
//   model's revision and its objects' vertex arrays stay the same.
// - drawsInAnyOrder: whether drawing the objects on their own, some left
//   out, draws each as the whole pass would. Not when materials are applied
//   and an object has none (it takes the colours of the one drawn before it),
//   nor when material colours are applied without lighting: the software
//   renderer then rounds an object's constant colour differently depending
//   on the colours of the objects drawn next to it. Such frames draw the
//   model whole.
//
// Pure: no GL. Cost: bounds once per model (one look at every vertex), then
// per frame six plane tests per object.
#pragma once

#include <cstdint>
#include <vector>

#include "math/frustum.h"

class Model;

class VisibleObjects {
public:
    const std::vector<int32_t>& update(const Model& model, const float clipFromWorld[16]);
    const std::vector<Box>& bounds() const { return bounds_; }

private:
    void refreshBounds(const Model& model);

    uint64_t revision_ = 0;
    std::vector<const void*> arrays_;  // each object's vertex array when the bounds were taken
    std::vector<Box> bounds_;
    std::vector<int32_t> visible_;
};

bool drawsInAnyOrder(const Model& model, int applyMaterial, bool lit);
