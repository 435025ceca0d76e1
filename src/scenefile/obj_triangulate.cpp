// Polygons into triangles: quads by the diagonal that stays inside, larger
// polygons by ear clipping in the plane the Newell normal gives.
#include <cmath>

#include "scenefile/obj_local.h"

namespace scenefile {
namespace obj {

namespace {

// Twice the signed area of (a, b, c) in the projection plane: > 0 turning
// the polygon's way.
inline double turn(const TriangulationScratch& s, int a, int b, int c) {
    return (s.x[b] - s.x[a]) * (s.y[c] - s.y[a]) - (s.y[b] - s.y[a]) * (s.x[c] - s.x[a]);
}

void fan(int n, std::vector<int>& triangles) {
    for (int i = 1; i + 1 < n; ++i) {
        triangles.push_back(0);
        triangles.push_back(i);
        triangles.push_back(i + 1);
    }
}

// Whether corner p lies inside or on triangle (a, b, c), which turns
// positively; corners at the triangle's own places do not count.
bool inside(const TriangulationScratch& s, int a, int b, int c, int p) {
    const auto same = [&](int q) { return s.x[p] == s.x[q] && s.y[p] == s.y[q]; };
    if (same(a) || same(b) || same(c)) return false;
    return turn(s, a, b, p) >= 0 && turn(s, b, c, p) >= 0 && turn(s, c, a, p) >= 0;
}

// An ear: a convex corner whose triangle with its neighbours holds no
// other reflex corner (only reflex corners can lie inside it).
bool isEar(const TriangulationScratch& s, int i) {
    if (s.reflex[i]) return false;
    const int a = s.prev[i], c = s.next[i];
    for (int j = s.next[c]; j != a; j = s.next[j])
        if (s.reflex[j] && inside(s, a, i, c, j)) return false;
    return true;
}

void classify(TriangulationScratch& s, int i) {
    // Collinear corners count as reflex: clipping them would make a sliver
    // while a true ear is still to be found.
    s.reflex[i] = turn(s, s.prev[i], i, s.next[i]) <= 0;
}

}  // namespace

bool triangulate(const Vec3* p, int n, std::vector<int>& triangles, TriangulationScratch& s) {
    if (n == 3) {
        triangles.insert(triangles.end(), {0, 1, 2});
        return true;
    }
    if (n == 4) {
        // A quad has at most one reflex corner; the diagonal from it stays
        // inside. Its normal (the Newell normal of a quad) is the cross
        // product of the diagonals.
        const double d0[3] = {double(p[2].x) - p[0].x, double(p[2].y) - p[0].y, double(p[2].z) - p[0].z};
        const double d1[3] = {double(p[3].x) - p[1].x, double(p[3].y) - p[1].y, double(p[3].z) - p[1].z};
        const double n4[3] = {d0[1] * d1[2] - d0[2] * d1[1], d0[2] * d1[0] - d0[0] * d1[2],
                              d0[0] * d1[1] - d0[1] * d1[0]};
        // How corner b turns, from a to c, along the normal.
        const auto turns = [&](const Vec3& a, const Vec3& b, const Vec3& c) {
            const double u[3] = {double(b.x) - a.x, double(b.y) - a.y, double(b.z) - a.z};
            const double v[3] = {double(c.x) - b.x, double(c.y) - b.y, double(c.z) - b.z};
            return (u[1] * v[2] - u[2] * v[1]) * n4[0] + (u[2] * v[0] - u[0] * v[2]) * n4[1] +
                   (u[0] * v[1] - u[1] * v[0]) * n4[2];
        };
        if (turns(p[0], p[1], p[2]) < 0 || turns(p[2], p[3], p[0]) < 0)
            triangles.insert(triangles.end(), {1, 2, 3, 3, 0, 1});
        else
            triangles.insert(triangles.end(), {0, 1, 2, 2, 3, 0});
        return true;
    }
    // Newell's normal: the polygon's best-fit plane, and its turning sense.
    double nx = 0, ny = 0, nz = 0;
    for (int i = 0, j = n - 1; i < n; j = i++) {
        nx += (double(p[j].y) - p[i].y) * (double(p[j].z) + p[i].z);
        ny += (double(p[j].z) - p[i].z) * (double(p[j].x) + p[i].x);
        nz += (double(p[j].x) - p[i].x) * (double(p[j].y) + p[i].y);
    }
    const double ax = std::fabs(nx), ay = std::fabs(ny), az = std::fabs(nz);
    if (!(ax + ay + az > 0)) {  // no area at all (or not finite): any cut will do
        fan(n, triangles);
        return true;
    }
    if (n > kMaxEarClippedCorners) {
        fan(n, triangles);
        return false;
    }
    // Project on the plane of the two other axes, mirrored so that the
    // polygon turns positively there.
    int u = 0, v = 1;  // drop z
    double sign = nz;
    if (ax >= ay && ax >= az) {
        u = 1, v = 2, sign = nx;
    } else if (ay >= az) {
        u = 2, v = 0, sign = ny;
    }
    s.x.resize(size_t(n));
    s.y.resize(size_t(n));
    for (int i = 0; i < n; ++i) {
        const float c[3] = {p[i].x, p[i].y, p[i].z};
        s.x[size_t(i)] = c[u];
        s.y[size_t(i)] = sign > 0 ? c[v] : -double(c[v]);
    }

    s.prev.resize(size_t(n));
    s.next.resize(size_t(n));
    s.reflex.resize(size_t(n));
    s.ear.resize(size_t(n));
    for (int i = 0; i < n; ++i) {
        s.prev[size_t(i)] = i == 0 ? n - 1 : i - 1;
        s.next[size_t(i)] = i == n - 1 ? 0 : i + 1;
    }
    for (int i = 0; i < n; ++i) classify(s, i);
    for (int i = 0; i < n; ++i) s.ear[size_t(i)] = isEar(s, i);

    // Ears found after a clip are only looked for at its two neighbours;
    // a full search when none is flagged happens a bounded number of times,
    // after which degenerate rests are clipped as they come.
    int fullSearches = 8;
    int remaining = n;
    int cursor = 0;
    while (remaining > 3) {
        int i = cursor;
        int steps = 0;
        while (!s.ear[size_t(i)] && steps < remaining) {
            i = s.next[size_t(i)];
            ++steps;
        }
        if (steps == remaining) {
            if (fullSearches > 0) {
                --fullSearches;
                bool any = false;
                int j = cursor;
                for (int k = 0; k < remaining; ++k, j = s.next[size_t(j)]) {
                    s.ear[size_t(j)] = isEar(s, j);
                    any = any || s.ear[size_t(j)];
                }
                if (any) continue;
            }
            // No ear: the rest is degenerate or crosses itself. Clip a convex
            // corner if there is one, else the cursor's.
            i = cursor;
            for (int k = 0, j = cursor; k < remaining; ++k, j = s.next[size_t(j)])
                if (!s.reflex[size_t(j)]) {
                    i = j;
                    break;
                }
        }
        const int a = s.prev[size_t(i)], c = s.next[size_t(i)];
        triangles.insert(triangles.end(), {a, i, c});
        s.next[size_t(a)] = c;
        s.prev[size_t(c)] = a;
        --remaining;
        classify(s, a);
        classify(s, c);
        s.ear[size_t(a)] = isEar(s, a);
        s.ear[size_t(c)] = isEar(s, c);
        cursor = c;
    }
    const int a = s.prev[size_t(cursor)], c = s.next[size_t(cursor)];
    triangles.insert(triangles.end(), {a, cursor, c});
    return true;
}

}  // namespace obj
}  // namespace scenefile
