// The frame's fast collision route (physics/frame_collision.h) against the
// plain one it stands for: the linear gathering, then sweepSphere and
// isOnGround over its list, bit for bit.
//
// Where a face's stored normal does not lie along its corners' own, the face
// is tested against the plane through its first corner with that normal, so
// the point where the sphere meets it (and the point the gathering drops its
// centre to) can lie well off the triangle's plane: wherever the angle sum
// still counts it as inside, up to about 0.064 of the longest edge above an
// equilateral triangle's centre. The index's box for such a face has to hold
// all of that (collision_index_test.cpp walks the region against it), while
// a face whose normal is its corners' own keeps a box a fifth as wide.
//
// The same box serves the gathering and every pass of the sweep. A contact
// of triangleContact is one of: a point W of the stored plane that the angle
// sum counts as inside, W = S + s V -+ R n with s between -R / |V| and 1 (the
// path taken back by R) or W = S - a n with |a| < R (cut into the plane),
// so within R |n| of the pass's path; or a point of the rim, inside the
// corners' own box and within R of the path. Either way it lies in the box
// and within the pass's reach of its path. So no face with a unit normal has
// a contact outside its box, and offering such faces to every pass, wherever
// they sit in the index, changes no outcome: what matters is the box.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "physics/collision.h"
#include "physics/collision_index.h"
#include "physics/frame_collision.h"
#include "synthetic_room.h"

namespace {

// The program's frame: its gathering sphere around the path's midpoint, the
// ground probe and the steepest slope one stands on.
constexpr float kSearchPathFactor = 0.7072f, kSearchRadiusFactor = 1.1f;
constexpr float kGroundProbeShare = 0.01f, kSteepest = 60.0f;
constexpr float kDegrees = 3.14159265f / 180.0f;

// A floor of 1 cm cells at y = 0, x and z from -0.4 to 0.4: a sphere just
// above it has hundreds of faces in every pass's reach, so each pass walks
// the index instead of sifting one list the frame collected.
void addFineFloor(Model& model) {
    constexpr int kCells = 80;
    constexpr float kCell = 0.01f, kFrom = -0.4f;
    std::vector<room::Triangle> floor;
    for (int i = 0; i < kCells; ++i)
        for (int j = 0; j < kCells; ++j) {
            const float x = kFrom + kCell * i, z = kFrom + kCell * j;
            const Vec3 a(x, 0, z), b(x, 0, z + kCell), c(x + kCell, 0, z), d(x + kCell, 0, z + kCell);
            floor.push_back(room::triangle(a, b, c));
            floor.push_back(room::triangle(c, b, d));
        }
    room::addObject(model, floor);
}

struct Plain {
    Vec3 position;
    bool onGround;
    size_t gathered;
};

Plain plainRoute(Model& model, const Vec3& centre, float r, const Vec3& destination, const Vec3& start, float R) {
    std::vector<CollisionTriangle> list;
    gatherTriangles(model, list, centre, r);
    Plain out;
    out.position = sweepSphere(list, destination, start, R);
    out.onGround = isOnGround(list, out.position, R, kSteepest, kGroundProbeShare * R);
    out.gathered = list.size();
    return out;
}

// A large level triangle under the fine floor whose stored normal is turned
// `tilt` degrees towards +z, placed so that the plane of that normal through
// its first corner passes `height` above its centre at the point `contact`:
// a sphere that meets that plane there touches the face 0.05 of its edge
// above its corners, far outside the box a face in its own plane would get.
room::Triangle raisedContactFace(float tilt, const Vec3& contact, float edge, float height) {
    const float a = tilt * kDegrees;
    const Vec3 n(0, std::cos(a), std::sin(a));
    const Vec3 centre(contact.x, contact.y - height, contact.z);
    // From the first corner to the centre: its z part puts the plane through
    // the contact (n . (contact - corner) = 0), the rest lies along x.
    const float toCentre = edge / std::sqrt(3.0f);
    const float gz = -height * std::cos(a) / std::sin(a);
    const Vec3 g(std::sqrt(toCentre * toCentre - gz * gz), 0, gz);
    // The corners: the centre minus g turned by 0, 120 and 240 degrees.
    Vec3 corners[3];
    for (int k = 0; k < 3; ++k) {
        const float turn = 2.0943951f * static_cast<float>(k);
        const float c = std::cos(turn), s = std::sin(turn);
        corners[k] = centre - Vec3(c * g.x + s * g.z, 0, -s * g.x + c * g.z);
    }
    room::Triangle t = room::triangle(corners[0], corners[1], corners[2]);
    t.normal = n;
    return t;
}

TEST(FrameCollision, MovesAsThePlainRouteWhereAContactLiesFarOffItsFacesPlane) {
    const float R = 0.1f, edge = 6.0f, height = 0.05f * edge, motion = 0.04f;
    // The sphere's lowest point 1 mm above the floor, which it never touches.
    const float centreHeight = R + 0.001f;
    struct Case {
        float tilt;   // degrees between the stored normal and the face's own
        float slant;  // degrees between the motion and straight into the plane
    } cases[] = {{35, 0}, {35, 40}, {80, 0}, {80, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "normal " << c.tilt << " degrees off, motion " << c.slant << " off");
        const float a = c.tilt * kDegrees;
        const Vec3 n(0, std::cos(a), std::sin(a));
        // Where the sphere is to touch the stored plane, and its centre then.
        const Vec3 contact(0.01f, centreHeight - R * n.y, -0.02f);
        const room::Triangle odd = raisedContactFace(c.tilt, contact, edge, height);
        Model model;
        addFineFloor(model);
        room::addObject(model, {odd});
        const CollisionIndex index(model);
        ASSERT_EQ(index.alwaysTestedFaces(), 0u);

        const Vec3 touching = contact + R * n;
        const float s = c.slant * kDegrees;
        const Vec3 along(std::sin(s), 0, -std::cos(s));
        const Vec3 start = touching - (0.5f * motion) * along, destination = touching + (0.5f * motion) * along;
        const Vec3 centre = 0.5f * (start + destination);
        const float r = kSearchPathFactor * motion + kSearchRadiusFactor * R;

        // The case is the one named: the sphere meets the face where it
        // counts as inside, 0.04 of its edge above its corners' box.
        Contact first;
        ASSERT_TRUE(triangleContact(room::collision(odd), start, destination - start, R, first));
        EXPECT_GT(first.polygonPoint.y - odd.a.y, 0.04f * edge);
        const Plain plain = plainRoute(model, centre, r, destination, start, R);
        ASSERT_GT(plain.gathered, 200u);
        ASSERT_NE(std::memcmp(&plain.position, &destination, sizeof(Vec3)), 0) << "the raised face stops the sphere";

        FrameCollision fast;
        ASSERT_TRUE(fast.begin(model, index, centre, r));
        const Vec3 moved = fast.sweep(destination, start, R);
        const bool ground = fast.onGround(moved, R, kSteepest, kGroundProbeShare * R);
        EXPECT_EQ(std::memcmp(&moved, &plain.position, sizeof(Vec3)), 0)
            << "plain " << plain.position.x << " " << plain.position.y << " " << plain.position.z << ", fast "
            << moved.x << " " << moved.y << " " << moved.z;
        EXPECT_EQ(ground, plain.onGround);
    }
}

}  // namespace
