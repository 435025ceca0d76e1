// A room whose collision data finds no memory, in a whole Scene: at start-up
// the Scene fails with a message naming the memory, and on reload the room
// on screen stays and walks on. Each case runs in a child process whose
// address space is limited after the small room is up.
#include <malloc.h>

#include <climits>
#include <cstring>
#include <sstream>
#include <string>

#include "base/globals.h"
#include "memory_limit.h"
#include "model/ase_reader.h"
#include "scene/scene_harness.h"

namespace {

// Eight objects of 256 x 256 vertices on the floor, two faces per cell, no
// material: a million faces, whose model takes about 25 bytes a face and
// whose collision data about four times that.
std::string largeRoomText() {
    constexpr int kSide = 256;
    std::ostringstream s;
    for (int o = 0; o < 8; ++o) {
        s << "*GEOMOBJECT {\n\t*NODE_NAME \"Grid" << o << "\"\n\t*MESH {\n\t\t*MESH_NUMVERTEX " << kSide * kSide
          << "\n\t\t*MESH_NUMFACES " << 2 * (kSide - 1) * (kSide - 1) << "\n\t\t*MESH_VERTEX_LIST {\n";
        for (int i = 0; i < kSide; ++i)
            for (int j = 0; j < kSide; ++j)
                s << "\t\t\t*MESH_VERTEX " << i * kSide + j << "\t" << o * kSide + i << "\t" << j << "\t0\n";
        s << "\t\t}\n\t\t*MESH_FACE_LIST {\n";
        int f = 0;
        for (int i = 0; i + 1 < kSide; ++i)
            for (int j = 0; j + 1 < kSide; ++j) {
                const int a = i * kSide + j, b = a + 1, c = a + kSide + 1, d = a + kSide;
                s << "\t\t\t*MESH_FACE " << f++ << ":\tA:\t" << a << " B:\t" << b << " C:\t" << c << "\n";
                s << "\t\t\t*MESH_FACE " << f++ << ":\tA:\t" << a << " B:\t" << c << " C:\t" << d << "\n";
            }
        s << "\t\t}\n\t}\n}\n";
    }
    return s.str();
}

class SceneMemory : public SceneHarness {
protected:
    // The window and context are made in the child: they do not survive a fork.
    void SetUp() override {
        if (!memory_limit::kAvailable) GTEST_SKIP() << "address-space limits cannot be set under AddressSanitizer";
    }
    void TearDown() override {}

    // In the child: 0 when every promise held, else the number of the first
    // that did not.
    int reloadAndStartShortOfMemory() {
        SceneHarness::SetUp();
        if (!context) return 77;
        RoomSpec small;
        small.quads.push_back(floorQuad(-5, -5, 5, 5, 0));
        if (!start(small)) return 20;
        hideMenu();
        frame(2);
        // One thread reads, and large arrays are given back when freed, so
        // that what a read holds is what it measures.
        ase::setParallelReading(ase::ParallelReading{LONG_MAX, 1, 1});
        mallopt(M_MMAP_THRESHOLD, 256 * 1024);
        dir.write("data/room/room.ase", largeRoomText());
        size_t modelBytes = 0;
        {
            const size_t before = memory_limit::held();
            Model trial;
            if (!trial.loadWithoutTextures(modelPath.c_str(), 1, 0.1f, 1)) return 21;
            modelBytes = memory_limit::held() - before;
        }
        // Room for the new model and what its reading needs, not for its
        // collision data as well.
        if (!memory_limit::allowOnly(modelBytes + (32u << 20))) return 22;

        Model aside;
        if (scene_->reloadModel(aside)) return 23;
        if (!std::strstr(aside.lastError, "out of memory for the collision data")) return 24;
        if (scene_->model.objects.size() != 1 || scene_->model.objects[0].mesh.faceCount != 2) return 25;
        aside.clear();
        frame(5);  // the old room still walks, its collision through its own index
        if (!scene_->collisionIndex.matches(scene_->model)) return 26;

        // The same room at start-up.
        outOfMemory = 0;
        if (rebuild()) return 27;
        if (!outOfMemory) return 28;
        scene_.reset();
        SceneHarness::TearDown();
        return 0;
    }
};

TEST_F(SceneMemory, CollisionDataWithoutMemoryFailsTheStartAndKeepsTheRoomOnReload) {
    const int result = memory_limit::inChild([this] { return reloadAndStartShortOfMemory(); });
    if (result == 77) GTEST_SKIP() << "no OpenGL context on the offscreen driver";
    EXPECT_EQ(result, 0) << "see the numbered checks; 134: aborted (an uncaught std::bad_alloc)";
}

}  // namespace
