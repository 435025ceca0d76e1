// Dense rooms for measuring and checking the collision where it works
// hardest: a 64 m x 64 m room with walls and pillars whose bumpy floor is
// tessellated so finely, where the viewer is, that the frame's gathering
// sphere holds about a chosen number of faces whatever the viewer's radius;
// and frames of a viewer walking on that floor or hovering above it.
//
// The floor under the viewer is one mat per radius band, tessellated in
// proportion to the band's radius; the rest of the floor, coarser, brings the
// room to the wanted number of triangles. Everything is built in memory and
// is the same on every run; the frames are reproducible from their seed.
#pragma once

#include <cstdint>
#include <vector>

#include "math/vec3.h"

class Model;
class CollisionIndex;

namespace denseroom {

struct RoomPlan {
    long triangles = 10000;  // at least this many (the mats may need more)
    int density = 50;        // faces the gathering sphere is to hold, about
};

// One frame of the viewer: where the frame's movement took it from and to,
// its radius and whether it counted as standing or as jumping before the
// collision (the ground bookkeeping's inputs).
struct Frame {
    Vec3 start, destination;
    float radius = 0.5f;
    int onGround = 0;
    int jumping = 0;
};

// Where the frames go: the mats' centres and radii, for the generator.
struct Layout {
    std::vector<Vec3> matCentres;
    std::vector<float> matRadii;
    std::vector<float> pillarFaces;  // x of the pillar face beside each mat
};

// Appends the room's objects (with face normals) to the model; returns the
// number of triangles added.
long buildRoom(Model& model, const RoomPlan& plan, Layout& layout);

// Walking frames rest on a mat with gaps of 1-50 mm and move along it;
// hovering frames are 5-30 cm above it and move up or down as in a jump or
// a fall. A fifth of each kind press against the pillar beside the mat.
// Radii 0.05-0.5 m. The index is the room's, used to set frames on the floor.
std::vector<Frame> walkingFrames(Model& model, CollisionIndex& index, const Layout& layout, int count, uint32_t seed);
std::vector<Frame> hoveringFrames(Model& model, CollisionIndex& index, const Layout& layout, int count, uint32_t seed);

// A room of the same floor area whose floor alone, cut into about
// `triangles` equal faces, is locally almost flat: waves of 0.25 m over
// about 14 m and ripples of 5 cm over about 4 m (slopes up to about 0.2).
// Returns the number of triangles added (face normals given).
long buildFlatFloor(Model& model, long triangles);
// Frames of a sphere of radius 0.5 m in the air over that floor, its lowest
// point 5-30 cm above it, moving 5-50 cm horizontally and down by up to 0.2
// of that: the frames of a fall or a jump over a detailed floor. Half count
// as jumping. The index is the floor's.
std::vector<Frame> flatFloorFrames(Model& model, CollisionIndex& index, int count, uint32_t seed);

}  // namespace denseroom
