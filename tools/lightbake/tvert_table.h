// Texture vertices shared by equal coordinates, numbered in first-use
// order: how scene-file writers keep a channel's list short.
#pragma once

#include <map>
#include <utility>
#include <vector>

#include "vecmath.h"

namespace lightbake {

struct TexVertTable {
    std::vector<V2> verts;
    std::map<std::pair<float, float>, int> index;
    int add(V2 t) {
        auto [it, fresh] = index.try_emplace({t.x, t.y}, static_cast<int>(verts.size()));
        if (fresh) verts.push_back(t);
        return it->second;
    }
};

}  // namespace lightbake
