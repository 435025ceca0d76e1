// The default scene's node tree, walked with a stack of its own so that a
// chain thousands of nodes deep costs memory, not the call stack. Each node
// visit multiplies the parent's world matrix by the node's own (a matrix,
// or translation x rotation x scale); a node reached twice is drawn twice;
// a node met again below itself is a cycle and an error.
#include <cmath>

#include "scenefile/gltf_local.h"

namespace scenefile {
namespace gltf {

namespace {

// Node visits of one scene. A tree of shared nodes can ask for more
// instances than nodes (each level used twice doubles them); past this the
// file is refused rather than read for hours.
constexpr uint64_t kMaxNodeVisits = uint64_t(1) << 20;

void identity(double m[16]) {
    for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0 : 0.0;
}

void multiply(const double a[16], const double b[16], double out[16]) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            double s = 0.0;
            for (int k = 0; k < 4; ++k) s += a[k * 4 + r] * b[c * 4 + k];
            out[c * 4 + r] = s;
        }
}

void localMatrix(Object node, const std::string& path, double m[16]) {
    if (memberNumbers(node, path, "matrix", m, 16)) return;
    double t[3] = {0, 0, 0}, q[4] = {0, 0, 0, 1}, s[3] = {1, 1, 1};
    memberNumbers(node, path, "translation", t, 3);
    memberNumbers(node, path, "rotation", q, 4);
    memberNumbers(node, path, "scale", s, 3);
    const double len = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    if (len > 0.0)
        for (double& v : q) v /= len;
    else
        q[3] = 1.0;
    const double x = q[0], y = q[1], z = q[2], w = q[3];
    const double r[9] = {1 - 2 * (y * y + z * z), 2 * (x * y + z * w),     2 * (x * z - y * w),
                         2 * (x * y - z * w),     1 - 2 * (x * x + z * z), 2 * (y * z + x * w),
                         2 * (x * z + y * w),     2 * (y * z - x * w),     1 - 2 * (x * x + y * y)};
    for (int c = 0; c < 3; ++c) {
        for (int k = 0; k < 3; ++k) m[c * 4 + k] = r[c * 3 + k] * s[c];
        m[c * 4 + 3] = 0.0;
    }
    m[12] = t[0], m[13] = t[1], m[14] = t[2], m[15] = 1.0;
}

// The normal matrix as the cofactors of the upper 3x3 times the sign of its
// determinant: the inverse transpose up to a positive factor, which the
// normalisation after it removes, and defined for a flat (scale 0) node too.
void finish(Placement& p) {
    const double* m = p.world;
    const double a = m[0], b = m[4], c = m[8], d = m[1], e = m[5], f = m[9], g = m[2], h = m[6], i = m[10];
    const double det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    p.mirrored = det < 0.0;
    const double sign = p.mirrored ? -1.0 : 1.0;
    // The cofactor matrix, by rows.
    const double cof[9] = {e * i - f * h,    -(d * i - f * g), d * h - e * g,    -(b * i - c * h), a * i - c * g,
                           -(a * h - b * g), b * f - c * e,    -(a * f - c * d), a * e - b * d};
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row) p.normal[col * 3 + row] = sign * cof[row * 3 + col];
}

struct Frame {
    uint64_t node;
    double world[16];
    Array children;
    Array::iterator next, end;
    size_t childIndex = 0;
};

std::vector<uint64_t> sceneRoots(Document& doc) {
    std::vector<uint64_t> roots;
    const int64_t chosen = memberIndex(doc.root, "", "scene", doc.scenes.size());
    if (doc.scenes.empty()) {
        // No scene at all: every node that is no one's child.
        std::vector<char> child(doc.nodes.size(), 0);
        for (size_t n = 0; n < doc.nodes.size(); ++n) {
            Array children;
            const std::string path = indexPath("nodes", n);
            if (!memberArray(doc.nodes[n], path, "children", children)) continue;
            size_t k = 0;
            for (Element e : children) {
                uint64_t c;
                if (e.get_uint64().get(c) != simdjson::SUCCESS || c >= doc.nodes.size())
                    raise(path + "/children/" + std::to_string(k), "not a node index");
                child[c] = 1;
                ++k;
            }
        }
        for (size_t n = 0; n < doc.nodes.size(); ++n)
            if (!child[n]) roots.push_back(n);
        return roots;
    }
    const size_t s = chosen < 0 ? 0 : static_cast<size_t>(chosen);
    const std::string path = indexPath("scenes", s);
    Array nodes;
    if (!memberArray(doc.scenes[s], path, "nodes", nodes)) return roots;
    size_t k = 0;
    for (Element e : nodes) {
        uint64_t n;
        if (e.get_uint64().get(n) != simdjson::SUCCESS || n >= doc.nodes.size())
            raise(path + "/nodes/" + std::to_string(k), "not a node index");
        roots.push_back(n);
        ++k;
    }
    return roots;
}

void visit(Document& doc, uint64_t n, const double world[16]) {
    const Object node = doc.nodes[n];
    const std::string path = indexPath("nodes", n);
    Placement p;
    for (int i = 0; i < 16; ++i) p.world[i] = world[i];
    finish(p);
    const std::string name = memberString(node, path, "name");
    const int64_t mesh = memberIndex(node, path, "mesh", doc.meshes.size());
    if (mesh >= 0)
        readMeshInstance(doc, static_cast<uint64_t>(mesh), p, name.empty() ? "node " + std::to_string(n) : name);
    const int64_t camera = memberIndex(node, path, "camera", doc.cameras.size());
    if (camera >= 0) addCamera(doc, static_cast<uint64_t>(camera), n, p, name);
    Object extensions, punctual;
    if (memberObject(node, path, "extensions", extensions) &&
        memberObject(extensions, path + "/extensions", "KHR_lights_punctual", punctual)) {
        const int64_t light = memberIndex(punctual, path + "/extensions/KHR_lights_punctual", "light", lightCount(doc));
        if (light >= 0) addLight(doc, static_cast<uint64_t>(light), p);
    }
}

}  // namespace

void readSceneTree(Document& doc) {
    std::vector<char> onPath(doc.nodes.size(), 0);
    std::vector<Frame> stack;
    uint64_t visits = 0;
    double top[16];
    identity(top);

    auto enter = [&](uint64_t n, const double parent[16], const std::string& from) {
        if (onPath[n]) raise(from, "node " + std::to_string(n) + " is its own ancestor (a cycle in the node tree)");
        if (++visits > kMaxNodeVisits)
            raise(from, "the node tree asks for more than " + std::to_string(kMaxNodeVisits) + " node instances");
        const std::string path = indexPath("nodes", n);
        double local[16], world[16];
        localMatrix(doc.nodes[n], path, local);
        multiply(parent, local, world);
        visit(doc, n, world);
        Frame f;
        f.node = n;
        for (int i = 0; i < 16; ++i) f.world[i] = world[i];
        if (memberArray(doc.nodes[n], path, "children", f.children)) {
            f.next = f.children.begin();
            f.end = f.children.end();
        } else {
            f.next = f.end = Array::iterator();
        }
        onPath[n] = 1;
        stack.push_back(f);
    };

    for (uint64_t root : sceneRoots(doc)) {
        enter(root, top, indexPath("nodes", root));
        while (!stack.empty()) {
            Frame& f = stack.back();
            if (!(f.next != f.end)) {
                onPath[f.node] = 0;
                stack.pop_back();
                continue;
            }
            const Element e = *f.next;
            ++f.next;
            const std::string from = indexPath("nodes", f.node) + "/children/" + std::to_string(f.childIndex++);
            uint64_t c;
            if (e.get_uint64().get(c) != simdjson::SUCCESS || c >= doc.nodes.size()) raise(from, "not a node index");
            double parent[16];
            for (int i = 0; i < 16; ++i) parent[i] = f.world[i];  // f moves when the stack grows
            enter(c, parent, from);
        }
    }
}

}  // namespace gltf
}  // namespace scenefile
