// Material libraries: any bytes as the library a small scene names, the
// scene using every material the bytes define with "newmtl" (so each one
// reaches the Model), and a texture beside it for the maps that name it.
#include <fstream>
#include <string>

#include "fuzz_obj_checks.h"

namespace {

constexpr int kMostMaterials = 32;

std::string sceneFor(const uint8_t* data, size_t size) {
    std::string obj = "mtllib lib.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 2 0\nvt 0 -1\n";
    const std::string text(reinterpret_cast<const char*>(data), size);
    int named = 0;
    for (size_t at = text.find("newmtl"); at != std::string::npos && named < kMostMaterials;
         at = text.find("newmtl", at + 6)) {
        const size_t end = text.find_first_of("\r\n", at);
        std::string name = text.substr(at + 6, end == std::string::npos ? std::string::npos : end - at - 6);
        obj += "usemtl" + name + "\nf 1/1 2/2 3/3\n";
        ++named;
    }
    obj += "usemtl\nf 1/1 2/2 3/3\n";
    return obj;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzobj::install();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::ScratchFile file("scene.obj");
    // Made after the scratch file, so gone before its folder is removed.
    static const struct Extras {
        explicit Extras(const std::string& dir) : dir(dir) { std::ofstream(dir + "/tiles.png") << "not read"; }
        ~Extras() {
            ::unlink((dir + "/tiles.png").c_str());
            ::unlink((dir + "/lib.mtl").c_str());
        }
        std::string dir;
    } extras(file.dir());
    {
        std::ofstream(file.dir() + "/lib.mtl", std::ios::binary)
            .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    const std::string obj = sceneFor(data, size);
    file.write(reinterpret_cast<const uint8_t*>(obj.data()), obj.size());
    fuzzobj::readAndCheck(file.path(), size + obj.size());
    return 0;
}
