// Internal: what the gathering index's build shares between its files.
#pragma once

#include "physics/collision_index.h"

// A face while the hierarchy is built: its grown box and its reference.
struct CollisionIndex::Item {
    Box box;
    Ref ref;
};
