#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

#include "physics/collision_index.h"
#include "synthetic_room.h"

namespace {

// A reproducible jumble of objects: triangles from tiny to room-sized, shared
// corners, degenerate faces, objects without normals, zero, tilted and
// non-unit normals, and now and then a corner that is not a number.
void buildJumble(Model& model, uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    auto coord = [&] { return unit(rng) * 20.0f - 10.0f; };
    const int objects = 1 + static_cast<int>(rng() % 5);
    for (int o = 0; o < objects; ++o) {
        GeomObject object;
        Mesh& mesh = object.mesh;
        const int faces = static_cast<int>(rng() % 160);
        const int vertices = faces == 0 ? 0 : 3 + static_cast<int>(rng() % (2 * faces));
        mesh.vertexCount = vertices;
        mesh.faceCount = faces;
        if (vertices > 0) mesh.vertices = new Vec3[vertices];
        if (faces > 0) mesh.faces = new Face[faces];
        // Vertices in clusters of a random size, so faces come in all sizes.
        for (int v = 0; v < vertices; ++v) {
            if (v % 3 == 0 || unit(rng) < 0.5f) {
                mesh.vertices[v] = Vec3(coord(), coord(), coord());
            } else {
                const float spread = std::pow(10.0f, unit(rng) * 3.0f - 2.0f);  // 0.01 ... 10
                const Vec3& near = mesh.vertices[v - 1];
                mesh.vertices[v] = near + spread * Vec3(unit(rng) - 0.5f, unit(rng) - 0.5f, unit(rng) - 0.5f);
            }
            if (unit(rng) < 0.002f) mesh.vertices[v].y = NAN;
        }
        for (int f = 0; f < faces; ++f) {
            const uint16_t a = static_cast<uint16_t>(rng() % vertices);
            uint16_t b = static_cast<uint16_t>((a + 1 + rng() % 3) % vertices);
            const uint16_t c = static_cast<uint16_t>((b + 1 + rng() % 3) % vertices);
            if (unit(rng) < 0.03f) b = a;  // degenerate
            mesh.faces[f] = Face{a, b, c};
        }
        const bool withNormals = faces > 0 && unit(rng) < 0.8f;
        if (withNormals) {
            mesh.faceNormals = new Vec3[faces];
            for (int f = 0; f < faces; ++f) {
                const Face& k = mesh.faces[f];
                Vec3 n = cross(mesh.vertices[k.b] - mesh.vertices[k.a], mesh.vertices[k.c] - mesh.vertices[k.a]);
                normalize(n);
                const float pick = unit(rng);
                if (pick < 0.03f) {
                    n = Vec3();
                } else if (pick < 0.06f) {  // unit, but not the corners' plane
                    n = Vec3(unit(rng) - 0.5f, unit(rng) - 0.5f, unit(rng) - 0.5f);
                    normalize(n);
                } else if (pick < 0.08f) {
                    n = 2.0f * n;
                }
                mesh.faceNormals[f] = n;
            }
        }
        model.objects.push_back(object);
    }
    // Rooms are mostly axis-aligned boxes: their edges lie on their bounding
    // boxes, where the tolerance region sticks out.
    std::vector<room::Triangle> boxes;
    const int boxCount = static_cast<int>(rng() % 4);
    for (int b = 0; b < boxCount; ++b) {
        const Vec3 lo(coord(), coord(), coord());
        const Vec3 hi = lo + Vec3(0.1f + unit(rng) * 5, 0.1f + unit(rng) * 5, 0.1f + unit(rng) * 5);
        const Vec3 c[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
                           {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
        const int quads[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {3, 7, 6, 2}, {0, 4, 7, 3}, {1, 2, 6, 5}};
        for (const auto& q : quads) {
            boxes.push_back(room::triangle(c[q[0]], c[q[1]], c[q[2]]));
            boxes.push_back(room::triangle(c[q[0]], c[q[2]], c[q[3]]));
        }
    }
    if (!boxes.empty()) room::addObject(model, boxes);
}

// Centres near the model's faces (at, beside, just outside their edges, above
// and below them) and anywhere, with radii from 1 cm to 3 m.
struct Query {
    Vec3 centre;
    float r;
};

std::vector<Query> queriesNear(const Model& model, uint32_t seed, int count) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    auto direction = [&] {
        Vec3 d(unit(rng) - 0.5f, unit(rng) - 0.5f, unit(rng) - 0.5f);
        normalize(d);
        return d;
    };
    // Just under 1, by 1e-2 ... 1e-7: the boundaries of the strict tests.
    auto justUnder = [&] { return 1.0f - std::pow(10.0f, -2.0f - unit(rng) * 5.0f); };
    std::vector<Query> queries;
    while (static_cast<int>(queries.size()) < count) {
        Query q;
        q.r = std::pow(10.0f, unit(rng) * 2.5f - 2.0f);
        const Mesh& mesh = model.objects[rng() % model.objects.size()].mesh;
        if (mesh.faceCount == 0 || !mesh.vertices || unit(rng) < 0.05f) {
            q.centre = Vec3(unit(rng) * 24 - 12, unit(rng) * 24 - 12, unit(rng) * 24 - 12);
            queries.push_back(q);
            continue;
        }
        const int j = static_cast<int>(rng() % mesh.faceCount);
        const Face& f = mesh.faces[j];
        const Vec3 &A = mesh.vertices[f.a], &B = mesh.vertices[f.b], &C = mesh.vertices[f.c];
        Vec3 n = cross(B - A, C - A);
        normalize(n);
        if (mesh.faceNormals && std::fabs(lengthSquared(mesh.faceNormals[j]) - 1.0f) < 1e-3f) n = mesh.faceNormals[j];
        // A point on one edge, and the direction in the plane away from the
        // third corner.
        const Vec3* corners[3] = {&A, &B, &C};
        const int e = static_cast<int>(rng() % 3);
        const Vec3 &E0 = *corners[e], &E1 = *corners[(e + 1) % 3], &E2 = *corners[(e + 2) % 3];
        const Vec3 onEdge = E0 + unit(rng) * (E1 - E0);
        Vec3 out = cross(E1 - E0, n);
        normalize(out);
        if (dot(out, E2 - E0) > 0) out = -out;
        const float mode = unit(rng);
        if (mode < 0.3f) {
            // Anywhere near the face, a little outside its edges included.
            float u = unit(rng) * 1.1f - 0.05f, v = unit(rng) * 1.1f - 0.05f;
            if (u + v > 1.05f) u = 1.05f - u, v = 1.05f - v;
            const Vec3 onFace = A + u * (B - A) + v * (C - A);
            q.centre = onFace + (unit(rng) * 2.4f - 1.2f) * q.r * n + (unit(rng) * q.r) * direction();
        } else if (mode < 0.65f) {
            // Over the tolerance band outside an edge, almost r from the plane.
            const Vec3 inPlane = onEdge + (unit(rng) * 0.012f * length(E1 - E0)) * out;
            q.centre = inPlane + (unit(rng) < 0.5f ? 1.0f : -1.0f) * justUnder() * q.r * n;
        } else {
            // Almost r from an edge point, in any direction across the edge.
            Vec3 across = direction();
            Vec3 along = E1 - E0;
            normalize(along);
            across = across - dot(across, along) * along;
            normalize(across);
            q.centre = onEdge + justUnder() * q.r * across;
        }
        queries.push_back(q);
    }
    return queries;
}

void expectSameLists(const std::vector<CollisionTriangle>& want, const std::vector<CollisionTriangle>& got) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_EQ(std::memcmp(&got[i], &want[i], sizeof(CollisionTriangle)), 0) << "entry " << i;
}

// Each query gathers the same list through the index as by the linear scan.
void expectSameGathering(Model& linear, Model& indexed, const CollisionIndex& index,
                         const std::vector<Query>& queries) {
    for (const Query& q : queries) {
        std::vector<CollisionTriangle> want, got;
        gatherTriangles(linear, want, q.centre, q.r);
        gatherTriangles(indexed, index, got, q.centre, q.r);
        expectSameLists(want, got);
    }
}

TEST(CollisionIndex, GathersExactlyWhatTheLinearScanGathers) {
    size_t gathered = 0;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        Model linear, indexed;
        buildJumble(linear, seed);
        buildJumble(indexed, seed);
        const CollisionIndex index(indexed);
        ASSERT_TRUE(index.matches(indexed));
        for (const Query& q : queriesNear(indexed, seed * 7919u, 400)) {
            std::vector<CollisionTriangle> want(1), got(1);  // an earlier entry stays first
            gatherTriangles(linear, want, q.centre, q.r);
            gatherTriangles(indexed, index, got, q.centre, q.r);
            expectSameLists(want, got);
            if (::testing::Test::HasFailure()) return;
            gathered += want.size() - 1;
        }
    }
    EXPECT_GT(gathered, 1000u);  // the queries do reach faces
}

// Small spheres almost their radius above the plane of large faces, over
// the band outside an edge where the angle sum's tolerance still counts a
// point as inside (out to about 0.008 of the edge): the index must keep the
// faces' boxes wide enough for the whole band, whatever the triangle's shape.
TEST(CollisionIndex, GathersOverTheToleranceBandBeyondAnEdge) {
    const Vec3 shapes[][3] = {
        {{0, 0, 0}, {0, 0, 10}, {10, 0, 0}},    // right angle, legs along the axes
        {{0, 0, 0}, {0, 0, 10}, {0.8f, 0, 5}},  // a sliver: long edges along and near z
        {{0, 0, 0}, {0, 0, 10}, {20, 0, -6}},   // obtuse
        {{0, 0, 0}, {0, 3, 10}, {10, -1, 0}},   // tilted
    };
    int beyondMost = 0;
    for (const auto& shape : shapes) {
        Model linear, indexed;
        for (Model* m : {&linear, &indexed}) room::addObject(*m, {room::triangle(shape[0], shape[1], shape[2])});
        const CollisionIndex index(indexed);
        const Mesh& mesh = indexed.objects[0].mesh;
        const Vec3& n = mesh.faceNormals[0];
        for (int e = 0; e < 3; ++e) {
            const Vec3 &E0 = mesh.vertices[e], &E1 = mesh.vertices[(e + 1) % 3], &E2 = mesh.vertices[(e + 2) % 3];
            Vec3 out = cross(E1 - E0, n);
            normalize(out);
            if (dot(out, E2 - E0) > 0) out = -out;
            const float edge = length(E1 - E0);
            for (int along = 1; along < 20; ++along)
                for (int beyond = 1; beyond <= 90; ++beyond) {
                    const Vec3 inPlane = E0 + (along / 20.0f) * (E1 - E0) + (beyond * 1e-4f * edge) * out;
                    const float r = 0.01f;
                    const Query q{inPlane + 0.999f * r * n, r};
                    std::vector<CollisionTriangle> want, got;
                    gatherTriangles(linear, want, q.centre, q.r);
                    gatherTriangles(indexed, index, got, q.centre, q.r);
                    expectSameLists(want, got);
                    if (::testing::Test::HasFailure()) return;
                    if (!want.empty() && beyond > 60) ++beyondMost;
                }
        }
    }
    EXPECT_GT(beyondMost, 0);  // the band reaches past 0.006 of an edge, where it matters
}

// A face whose normal is not its corners' own is tested against the plane
// through its first corner with that normal: the gathering drops the centre
// onto that plane, where the angle sum counts a point as inside up to about
// 0.064 of the longest edge above the triangle (over an equilateral one's
// centre), far beyond the tolerance band of a face in its own plane. Each
// point above a level face, at heights up to and past the top of that region,
// is put on the face's plane by a unit normal made for it, and small spheres
// almost their radius from the plane drop onto it.
TEST(CollisionIndex, GathersOverTheInsideRegionOffTheFacesPlane) {
    const Vec3 shapes[][3] = {
        {{0, 0, 0}, {0, 0, 10}, {8.660254f, 0, 5}},  // equilateral: the region reaches highest
        {{0, 0, 0}, {0, 0, 10}, {10, 0, 0}},         // right angle
        {{0, 0, 0}, {0, 0, 10}, {0.8f, 0, 5}},       // a sliver
        {{0, 0, 0}, {0, 0, 10}, {20, 0, -6}},        // obtuse
    };
    int farAbove = 0;
    for (const auto& shape : shapes) {
        Model model;
        room::addObject(model, {room::triangle(shape[0], shape[1], shape[2])});
        Mesh& mesh = model.objects[0].mesh;
        const Vec3 &A = mesh.vertices[0], &B = mesh.vertices[1], &C = mesh.vertices[2];
        const Vec3 up = mesh.faceNormals[0];
        const float longest =
            std::sqrt(std::max(lengthSquared(B - A), std::max(lengthSquared(C - B), lengthSquared(A - C))));
        CollisionIndex index;
        for (int i = 0; i < 10; ++i)
            for (int j = 0; i + j < 10; ++j)
                for (int k = 1; k <= 24; ++k)
                    for (const float side : {1.0f, -1.0f}) {
                        const float h = side * 0.005f * k * longest;
                        const Vec3 x = A + (0.05f + 0.1f * i) * (B - A) + (0.05f + 0.1f * j) * (C - A) + h * up;
                        const Vec3 e = x - A;
                        Vec3 n = up - (dot(up, e) / dot(e, e)) * e;
                        normalize(n);
                        mesh.faceNormals[0] = n;
                        ASSERT_TRUE(index.build(model));
                        const float r = 0.01f * longest;
                        for (const float towards : {0.999f, -0.999f}) {
                            const Query q{x + towards * r * n, r};
                            std::vector<CollisionTriangle> want, got;
                            gatherTriangles(model, want, q.centre, q.r);
                            gatherTriangles(model, index, got, q.centre, q.r);
                            expectSameLists(want, got);
                            if (::testing::Test::HasFailure()) return;
                            if (!want.empty() && std::fabs(h) > 0.04f * longest) ++farAbove;
                        }
                    }
    }
    EXPECT_GT(farAbove, 0);  // the region reaches past twice the band of a face in its own plane
}

TEST(CollisionIndex, RoomFacesAreIndexedAndOddOnesTestedEveryCall) {
    Model model;
    room::addObject(model, {room::planeTriangle(Vec3(0, 0, 0), Vec3(0, 1, 0)),
                            room::triangle(Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 1, 0))});
    room::Triangle odd = room::triangle(Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 0, 1));
    odd.normal = Vec3(0, 3, 0);
    room::addObject(model, {odd});
    const CollisionIndex index(model);
    EXPECT_EQ(index.indexedFaces(), 2u);
    EXPECT_EQ(index.alwaysTestedFaces(), 1u);
}

TEST(CollisionIndex, FallsBackWhenTheModelChanged) {
    Model linear, indexed;
    buildJumble(linear, 3);
    buildJumble(indexed, 3);
    const CollisionIndex index(indexed);
    const room::Triangle floor = room::planeTriangle(Vec3(0, 0, 0), Vec3(0, 1, 0));
    room::addObject(linear, {floor});
    room::addObject(indexed, {floor});
    EXPECT_FALSE(index.matches(indexed));
    expectSameGathering(linear, indexed, index, queriesNear(indexed, 99, 100));
}

// A reload keeps the object count and, with the list's capacity, even its
// storage: only the model's revision says the arrays are new.
TEST(CollisionIndex, FallsBackAfterTheModelWasClearedAndFilledAgain) {
    Model linear, indexed;
    buildJumble(indexed, 3);
    const CollisionIndex index(indexed);
    const size_t objects = indexed.objects.size();
    indexed.clear();
    buildJumble(indexed, 3);
    buildJumble(linear, 3);
    ASSERT_EQ(indexed.objects.size(), objects);
    EXPECT_FALSE(index.matches(indexed));
    expectSameGathering(linear, indexed, index, queriesNear(indexed, 98, 100));
}

TEST(CollisionIndex, QueriesThatAreNotFiniteBehaveAsTheLinearScan) {
    Model linear, indexed;
    buildJumble(linear, 5);
    buildJumble(indexed, 5);
    const CollisionIndex index(indexed);
    const std::vector<Query> queries = {{Vec3(0, 0, 0), NAN},    {Vec3(0, 0, 0), INFINITY},
                                        {Vec3(NAN, 0, 0), 1.0f}, {Vec3(0, INFINITY, 0), 1.0f},
                                        {Vec3(1, 1, 1), -1.0f},  {Vec3(1, 1, 1), 0.0f}};
    expectSameGathering(linear, indexed, index, queries);
}

}  // namespace
