// Triangles into GeomObjects: each run of faces (one group, one material)
// becomes one object, or several when it needs more than 16-bit faces
// address. Vertices are (position, normal) pairs, texture vertices are kept
// apart, as the Model's texture faces index them separately.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "scenefile/obj_local.h"
#include "scenefile/scenefile_local.h"

namespace scenefile {
namespace obj {

// From a file index (or pair) to the piece's own 16-bit index. Open
// addressing, kept at most half full, grown as pieces need (a small table
// stays in the cache); a stamp per piece empties it without touching it.
struct ObjectBuilder::Table {
    struct Slot {
        uint64_t key;
        uint32_t stamp;
        uint32_t local;
    };
    static constexpr int kFirstBits = 8;
    static constexpr int kMostBits = 17;
    static_assert((size_t(1) << kMostBits) >= 2 * size_t(kMaxObjectVertices), "the table must stay at most half full");

    std::vector<Slot> slots = std::vector<Slot>(size_t(1) << kFirstBits);
    int bits = kFirstBits;
    size_t used = 0;
    uint32_t stamp = 1;

    void clear() {
        used = 0;
        if (++stamp == 0) {
            std::fill(slots.begin(), slots.end(), Slot{0, 0, 0});
            stamp = 1;
        }
    }
    size_t home(uint64_t key) const { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - bits)); }
    // A large table misses the cache on nearly every lookup: the corners of
    // a polygon ask for their slots all at once, before any is looked at.
    void prefetch(uint64_t key) const { __builtin_prefetch(&slots[home(key)]); }
    // The local index of `key`; `fresh` (its index if new) is stored when absent.
    uint32_t lookup(uint64_t key, uint32_t fresh, bool& added) {
        const size_t mask = slots.size() - 1;
        for (size_t i = home(key);; i = (i + 1) & mask) {
            Slot& s = slots[i];
            if (s.stamp != stamp) {
                if ((used + 1) * 2 > slots.size() && bits < kMostBits) {
                    grow();
                    return lookup(key, fresh, added);
                }
                s = Slot{key, stamp, fresh};
                ++used;
                added = true;
                return fresh;
            }
            if (s.key == key) {
                added = false;
                return s.local;
            }
        }
    }
    void grow() {
        std::vector<Slot> old(size_t(1) << (bits + 1));
        old.swap(slots);
        ++bits;
        const size_t mask = slots.size() - 1;
        for (const Slot& s : old) {
            if (s.stamp != stamp) continue;
            size_t i = home(s.key);
            while (slots[i].stamp == stamp) i = (i + 1) & mask;
            slots[i] = s;
        }
    }
};

ObjectBuilder::ObjectBuilder(Model& model, const BlockArray<Vec3>& positions, const BlockArray<Vec3>& normals,
                             const BlockArray<TexVert>& texcoords)
    : model_(model),
      positions_(positions),
      normals_(normals),
      texcoords_(texcoords),
      vertexTable_(new Table),
      texTable_(new Table) {}

ObjectBuilder::~ObjectBuilder() = default;

void ObjectBuilder::startRun(const std::string& name, int materialSlot) {
    flush();
    name_ = name;
    slot_ = materialSlot;
}

void ObjectBuilder::finish() { flush(); }

namespace {

uint64_t vertexKey(const Corner& c) { return (uint64_t(uint32_t(c.v)) << 32) | uint32_t(c.vn + 1); }
uint64_t texVertKey(const Corner& c) { return uint64_t(uint32_t(c.vt + 1)); }

}  // namespace

uint16_t ObjectBuilder::vertexFor(const Corner& c) {
    const uint64_t key = vertexKey(c);
    bool added;
    const uint32_t local = vertexTable_->lookup(key, static_cast<uint32_t>(vertices_.size()), added);
    if (added) {
        vertices_.push_back(positions_[size_t(c.v)]);
        if (c.vn >= 0) {
            vertexNormals_.push_back(normals_[size_t(c.vn)]);
            anyNormal_ = true;
        } else {
            vertexNormals_.push_back(Vec3());
            anyWithoutNormal_ = true;
        }
    }
    return static_cast<uint16_t>(local);
}

uint16_t ObjectBuilder::texVertFor(const Corner& c) {
    // Corners without texture coordinates share one texture vertex at (0, 0).
    const uint64_t key = texVertKey(c);
    bool added;
    const uint32_t local = texTable_->lookup(key, static_cast<uint32_t>(tverts_.size()), added);
    if (added) {
        if (c.vt >= 0) {
            tverts_.push_back(texcoords_[size_t(c.vt)]);
            anyTexCoord_ = true;
        } else {
            tverts_.push_back(TexVert());
        }
    }
    return static_cast<uint16_t>(local);
}

void ObjectBuilder::addTriangle(uint16_t a, uint16_t b, uint16_t c, uint16_t ta, uint16_t tb, uint16_t tc) {
    // Set where they lie: faces built aside and copied whole stall on the reload.
    Face& f = faces_.emplace_back();
    f.a = a, f.b = b, f.c = c;
    Face& t = tfaces_.emplace_back();
    t.a = ta, t.b = tb, t.c = tc;
}

bool ObjectBuilder::addPolygon(const Corner* corners, int n) {
    bool exact = true;
    if (n == 3) {
        triangles_.assign({0, 1, 2});
    } else {
        points_.resize(size_t(n));
        for (int i = 0; i < n; ++i) points_[size_t(i)] = positions_[size_t(corners[i].v)];
        triangles_.clear();
        exact = triangulate(points_.data(), n, triangles_, scratch_);
    }
    const size_t room = size_t(kMaxObjectVertices);
    if (size_t(n) <= room) {
        // The whole polygon in one piece: each corner looked up once.
        if (vertices_.size() + size_t(n) > room || tverts_.size() + size_t(n) > room) newPiece();
        local_.resize(size_t(n));
        localTex_.resize(size_t(n));
        for (int i = 0; i < n; ++i) {
            vertexTable_->prefetch(vertexKey(corners[i]));
            texTable_->prefetch(texVertKey(corners[i]));
        }
        for (int i = 0; i < n; ++i) {
            local_[size_t(i)] = vertexFor(corners[i]);
            localTex_[size_t(i)] = texVertFor(corners[i]);
        }
        for (size_t t = 0; t < triangles_.size(); t += 3) {
            const int a = triangles_[t], b = triangles_[t + 1], c = triangles_[t + 2];
            addTriangle(local_[size_t(a)], local_[size_t(b)], local_[size_t(c)], localTex_[size_t(a)],
                        localTex_[size_t(b)], localTex_[size_t(c)]);
        }
        return exact;
    }
    // A polygon larger than a piece: triangle by triangle, across pieces.
    for (size_t t = 0; t < triangles_.size(); t += 3) {
        if (vertices_.size() + 3 > room || tverts_.size() + 3 > room) newPiece();
        const Corner& a = corners[triangles_[t]];
        const Corner& b = corners[triangles_[t + 1]];
        const Corner& c = corners[triangles_[t + 2]];
        const uint16_t va = vertexFor(a), vb = vertexFor(b), vc = vertexFor(c);
        addTriangle(va, vb, vc, texVertFor(a), texVertFor(b), texVertFor(c));
    }
    return exact;
}

void ObjectBuilder::newPiece() { flush(); }

namespace {

template <typename T>
T* copyOut(const std::vector<T>& from) {
    T* to = new T[from.size()];
    std::memcpy(static_cast<void*>(to), from.data(), from.size() * sizeof(T));
    return to;
}

}  // namespace

void ObjectBuilder::flush() {
    if (!faces_.empty()) {
        if (model_.objects.size() == model_.objects.capacity()) model_.objects.reserve(model_.objects.size() * 2 + 4);
        objectSlots_.reserve(model_.objects.capacity());
        GeomObject object;
        std::snprintf(object.name, sizeof object.name, "%s", name_.c_str());
        object.materialRef = -1;           // set when the materials are known
        model_.objects.push_back(object);  // room reserved: cannot throw
        objectSlots_.push_back(slot_);
        // Arrays go into the stored object as they are made, so that the
        // Model owns each one even when a later one finds no memory.
        Mesh& m = model_.objects.back().mesh;
        m.vertices = copyOut(vertices_);
        m.vertexCount = static_cast<int32_t>(vertices_.size());
        m.faces = copyOut(faces_);
        m.faceCount = static_cast<int32_t>(faces_.size());
        if (anyTexCoord_) {
            m.tverts0 = copyOut(tverts_);
            m.tvertCount0 = static_cast<int32_t>(tverts_.size());
            m.tfaces0 = copyOut(tfaces_);
        }
        // Normals from the file only when every corner gave one; otherwise
        // preparation computes both kinds.
        if (anyNormal_ && !anyWithoutNormal_) {
            m.vertexNormals = copyOut(vertexNormals_);
            if (!fillFaceNormals(model_.objects.back())) throw std::bad_alloc();
        }
    }
    vertices_.clear();
    vertexNormals_.clear();
    tverts_.clear();
    faces_.clear();
    tfaces_.clear();
    anyNormal_ = anyWithoutNormal_ = anyTexCoord_ = false;
    vertexTable_->clear();
    texTable_->clear();
}

}  // namespace obj
}  // namespace scenefile
