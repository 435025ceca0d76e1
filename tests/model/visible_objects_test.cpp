#include <gtest/gtest.h>

#include "model/model.h"
#include "model/visible_objects.h"

namespace {

// A view from the origin along -z: 90 degrees square, 1 to 100.
const float kView[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -101.0f / 99.0f, -1, 0, 0, -200.0f / 99.0f, 0};

// An object of one triangle around (x, 0, z), material 0.
void addTriangle(Model& model, float x, float z) {
    GeomObject o;
    o.mesh.vertexCount = 3;
    o.mesh.vertices = new Vec3[3]{{x - 1, -1, z}, {x + 1, -1, z}, {x, 1, z}};
    o.mesh.faceCount = 1;
    o.mesh.faces = new Face[1]{{0, 1, 2}};
    model.objects.push_back(o);
}

TEST(VisibleObjects, ObjectsOutOfViewAreLeftOutInFileOrder) {
    Model model;
    model.materials.resize(1);
    addTriangle(model, 0, -10);             // ahead
    addTriangle(model, 0, 10);              // behind
    addTriangle(model, 0, -50);             // ahead, farther
    addTriangle(model, 30, -5);             // off to the right
    model.objects.push_back(GeomObject{});  // no faces
    addTriangle(model, -3, -4);             // ahead, nearest
    VisibleObjects visible;
    EXPECT_EQ(visible.update(model, kView), (std::vector<int32_t>{0, 2, 5}));
}

// The bounds follow the model: a model read again (a new revision, new
// arrays) is looked at afresh, so an object that moved into view is drawn.
TEST(VisibleObjects, BoundsAreTakenAgainForAChangedModel) {
    Model model;
    addTriangle(model, 0, 10);
    VisibleObjects visible;
    EXPECT_TRUE(visible.update(model, kView).empty());

    Model moved;
    addTriangle(moved, 0, -10);
    model.swap(moved);
    EXPECT_EQ(visible.update(model, kView), (std::vector<int32_t>{0}));
}

TEST(VisibleObjects, WhenObjectsMayBeDrawnOnTheirOwn) {
    Model model;
    model.materials.resize(1);
    addTriangle(model, 0, -10);
    struct Case {
        const char* name;
        int materialRef;
        int applyMaterial;
        bool lit;
        bool want;
    } cases[] = {
        {"materials not applied", -1, 0, false, true},      {"lit, every object with a material", 0, 1, true, true},
        {"lit, an object without one", -1, 1, true, false}, {"a reference past the materials", 1, 1, true, false},
        {"material colours unlit", 0, 1, false, false},
    };
    for (const Case& c : cases) {
        model.objects[0].materialRef = c.materialRef;
        EXPECT_EQ(drawsInAnyOrder(model, c.applyMaterial, c.lit), c.want) << c.name;
    }
}

}  // namespace
