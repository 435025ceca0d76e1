// A start that runs out of memory says so and ends with status 1, where a
// start that fails for its files ends with 0: a texture that is there but
// finds no memory for its pixels is not called missing. The start runs in a
// child process whose address space is limited once the driver is loaded.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/scene_requests.h"
#include "platform/window.h"
#include "robust/memory_limit.h"
#include "shell_state.h"

namespace {

// A run-length TGA of 8192 x 8000 32-bit pixels: 2.6 MB on disk, 250 MiB
// once read.
std::string vastTga() {
    constexpr int kWidth = 8192, kHeight = 8000;
    std::string s(18, '\0');
    s[2] = 10;  // run-length true colour
    s[12] = static_cast<char>(kWidth & 0xFF);
    s[13] = static_cast<char>(kWidth >> 8);
    s[14] = static_cast<char>(kHeight & 0xFF);
    s[15] = static_cast<char>(kHeight >> 8);
    s[16] = 32;
    s[17] = 8;
    const char packet[5] = {static_cast<char>(0xFF), 40, 80, 120, static_cast<char>(255)};
    for (int i = 0; i < kWidth * kHeight / 128; ++i) s.append(packet, sizeof packet);
    return s;
}

std::string floorWith(const char* texture) {
    return std::string("*MATERIAL_LIST {\n\t*MATERIAL_COUNT 1\n\t*MATERIAL 0 {\n\t\t*MAP_DIFFUSE {\n\t\t\t*BITMAP \"") +
           texture +
           "\"\n\t\t}\n\t}\n}\n*GEOMOBJECT {\n\t*NODE_NAME \"Floor\"\n\t*MESH {\n\t\t*MESH_NUMVERTEX 3\n"
           "\t\t*MESH_NUMFACES 1\n\t\t*MESH_VERTEX_LIST {\n\t\t\t*MESH_VERTEX 0\t-50\t-50\t0\n"
           "\t\t\t*MESH_VERTEX 1\t50\t-50\t0\n\t\t\t*MESH_VERTEX 2\t50\t50\t0\n\t\t}\n\t\t*MESH_FACE_LIST {\n"
           "\t\t\t*MESH_FACE 0:\tA:\t0 B:\t1 C:\t2\n\t\t}\n\t}\n\t*MATERIAL_REF 0\n}\n";
}

void writeFile(const std::string& path, const std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

TEST(StartShortOfMemory, SaysOutOfMemoryAndEndsWithStatusOne) {
    if (!memory_limit::kAvailable) GTEST_SKIP() << "address-space limits cannot be set under AddressSanitizer";
    const std::string dir = testing::TempDir() + "lumivar-memory-" + std::to_string(getpid());
    std::filesystem::create_directories(dir);
    writeFile(dir + "/vast.tga", vastTga());
    writeFile(dir + "/room.ase", floorWith("vast.tga"));
    const std::string log = dir + "/stderr.txt";
    const int status = memory_limit::inChild([&] {
        resetShellState(160, 120);
        if (!platform::startVideo()) return 77;
        // The driver loaded and one context made and gone: what the start
        // maps besides the picture's pixels is then far below 200 MiB.
        platform::Window* window = platform::createWindow("Lumivar", 64, 48, 24, false);
        platform::Context* context = window ? platform::createContext(window) : nullptr;
        if (!context) return 77;
        platform::deleteContext(context);
        platform::destroyWindow(window);
        const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0 || ::dup2(fd, 2) < 0) return 30;
        if (!memory_limit::allowOnly(200u << 20)) return 31;
        StartOptions options;
        options.scene = dir + "/room.ase";
        return appMain(options);
    });
    std::string said;
    if (FILE* f = std::fopen(log.c_str(), "rb")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) said.append(buffer, n);
        std::fclose(f);
    }
    std::filesystem::remove_all(dir);
    if (status == 77) GTEST_SKIP() << "no OpenGL window on the offscreen driver";
    EXPECT_EQ(status, 1) << said;
    EXPECT_NE(said.find("Error: " + dir + "/vast.tga: out of memory"), std::string::npos) << said;
    EXPECT_EQ(said.find("Nen"), std::string::npos) << "not called missing: " << said;
    EXPECT_NE(said.find("ERROR: Chyba pri vytvarani sceny."), std::string::npos) << said;
}

}  // namespace
