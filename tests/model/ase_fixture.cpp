/*
 * Gives each test a scratch folder, a model and a list of the message boxes it raised. SetUp
 * empties the list and installs the capturing function before a scene is read, and TearDown takes
 * it out again. Scene texts go to disk first, so the model reads them by path as it would any
 * file.
 */
#include "ase_fixture.h"

#include <fstream>

std::vector<CapturedMessage> AseTest::messages;

namespace {
// A free function has no fixture object to store into, which is why the list is static and public.
void capture(const char* text, const char* caption) { AseTest::messages.push_back({text, caption}); }
}  // namespace

void AseTest::SetUp() {
    messages.clear();
    setModelMessageBox(capture);
    ASSERT_FALSE(temp_.path().empty()) << "no temporary folder";
}

void AseTest::TearDown() { setModelMessageBox(nullptr); }

std::string AseTest::write(const std::string& name, const std::string& text) {
    const std::string path = temp_.file(name);
    // Binary mode keeps newlines and NULs exactly as the test wrote them. The stream closes on
    // return, before a caller opens the path.
    std::ofstream out(path, std::ios::binary);
    out << text;
    return path;
}

int AseTest::read(const std::string& text, int loadLightmaps) {
    return model.readFile(write("scene.ase", text).c_str(), loadLightmaps);
}

int AseTest::load(const std::string& text, int swapAxes, float scale) {
    return model.loadWithoutTextures(write("scene.ase", text).c_str(), swapAxes, scale, 1);
}

std::string triangleObject(const std::string& name, const std::string& extraMesh, const std::string& extraObject) {
    return "*GEOMOBJECT {\n"
           "\t*NODE_NAME \"" +
           name +
           "\"\n"
           "\t*MESH {\n"
           "\t\t*MESH_NUMVERTEX 3\n"
           "\t\t*MESH_NUMFACES 1\n"
           "\t\t*MESH_VERTEX_LIST {\n"
           "\t\t\t*MESH_VERTEX    0\t0.0000\t0.0000\t0.0000\n"
           "\t\t\t*MESH_VERTEX    1\t3.0000\t0.0000\t0.0000\n"
           "\t\t\t*MESH_VERTEX    2\t0.0000\t3.0000\t0.0000\n"
           "\t\t}\n"
           "\t\t*MESH_FACE_LIST {\n"
           "\t\t\t*MESH_FACE    0:    A:    0 B:    1 C:    2 AB:    1 BC:    1 CA:    1\t *MESH_SMOOTHING 1 "
           "\t*MESH_MTLID 0\n"
           "\t\t}\n" +
           extraMesh + "\t}\n" + extraObject + "}\n";
}
