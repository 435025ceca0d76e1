// The layer's lights and cameras of the ASCII export come from the top-level
// lines that the model's reader noted; whatever the file, they are what the
// walk over the whole file finds, bit for bit, warnings included, read in
// order or in pieces on several threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "model/ase_reader.h"
#include "model/model.h"
#include "scenefile/ase_nodes_local.h"
#include "scenefile/scene_file.h"
#include "support/temp_dir.h"

namespace {

// Turns the lights, cameras and warnings of a read into one string, so that two reads can be
// compared exactly with a single check. The reference comes from readAseNodes walking the file
// directly; readScene then reads the same file twice, under two ParallelReading settings, and has
// to give the same string. The cases are texts put together from small object, light and camera
// blocks, many with braces, line ends or cuts that make nesting hard to follow. The reading
// setting is shared by the whole process, so the test sets it before each read and restores it
// afterwards.
void vec(std::string& out, const Vec3& v) {
    char text[96];
    // Hexadecimal floats lose no bits, so values that differ in the last place, or 0 and -0, give
    // different text. Three floats need about 50 characters at most.
    std::snprintf(text, sizeof text, "%a,%a,%a;", v.x, v.y, v.z);
    out += text;
}

void real(std::string& out, float f) {
    char text[32];
    std::snprintf(text, sizeof text, "%a;", f);
    out += text;
}

// Every field, floats as their exact values.
std::string nodes(const scenefile::SceneInfo& info, const std::vector<std::string>& warnings) {
    std::string out;
    for (const scenefile::SceneLight& l : info.lights) {
        // The bars keep neighbouring strings apart; without them "ab" with "c" would read the same
        // as "a" with "bc".
        out += "light " + std::to_string(static_cast<int>(l.kind)) + l.name + "|" + l.typeName + "|" + l.place + "|";
        vec(out, l.position);
        vec(out, l.direction);
        vec(out, l.colour);
        for (float f : {l.intensity, l.range, l.hotspotDegrees, l.falloffDegrees}) real(out, f);
        out += std::to_string(l.castsShadows) + std::to_string(l.on) + l.badValue + "\n";
    }
    for (const scenefile::SceneCamera& c : info.cameras) {
        out += "camera " + c.name + "|" + c.place + "|";
        vec(out, c.position);
        vec(out, c.forward);
        vec(out, c.up);
        real(out, c.yfov);
        out += "\n";
    }
    // Warnings go in as they were reported, so a changed order counts as a difference too.
    for (const std::string& w : warnings) out += "warning " + w + "\n";
    return out;
}

// Its braces balance and it ends in a brace and a line break; the case of a file ending inside an
// object cuts off just those two characters.
const char* const kObject =
    "*GEOMOBJECT {\n\t*NODE_NAME \"Tri\"\n\t*MESH {\n\t\t*MESH_NUMVERTEX 3\n\t\t*MESH_NUMFACES 1\n"
    "\t\t*MESH_VERTEX_LIST {\n\t\t\t*MESH_VERTEX 0\t0.0\t0.0\t0.0\n\t\t\t*MESH_VERTEX 1\t10.0\t0.0\t0.0\n"
    "\t\t\t*MESH_VERTEX 2\t0.0\t10.0\t0.0\n\t\t}\n\t\t*MESH_FACE_LIST {\n"
    "\t\t\t*MESH_FACE 0:\tA:\t0 B:\t1 C:\t2\n\t\t}\n\t}\n}\n";

// One object with `extra` after its name.
std::string object(const std::string& extra) {
    std::string text = kObject;
    // The search includes the space and brace, so it finds the mesh block itself and none of the
    // longer MESH_ names. The extra text thus lands one level deep, ahead of the mesh.
    return text.insert(text.find("\t*MESH {"), extra);
}

// The numbers differ from each other and from the camera's, so a row taken from the wrong block or
// in the wrong order changes the result.
std::string light(const std::string& name, const std::string& extra = "") {
    return "*LIGHTOBJECT {\n\t*NODE_NAME \"" + name + "\"\n\t*LIGHT_TYPE Omni\n" + extra +
           "\t*NODE_TM {\n\t\t*TM_ROW3 1.5\t2.5\t3.5\n\t}\n\t*LIGHT_SETTINGS {\n\t\t*LIGHT_COLOR 1.0\t0.5\t0.25\n"
           "\t\t*LIGHT_INTENS 2.0\n\t}\n}\n";
}

std::string camera(const std::string& name) {
    return "*CAMERAOBJECT {\n\t*NODE_NAME \"" + name +
           "\"\n\t*NODE_TM {\n\t\t*TM_ROW3 4.0\t5.0\t6.0\n\t}\n"
           "\t*CAMERA_SETTINGS {\n\t\t*CAMERA_FOV 0.9\n\t}\n}\n";
}

}  // namespace

TEST(AseNodes, NotedLinesGiveWhatTheWholeWalkGives) {
    std::string objects;
    for (int i = 0; i < 6; ++i) objects += kObject;
    // The text with a NUL is built with an explicit length, as a plain C string would end at that
    // character and lose the brace behind it.
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"no lights", objects},
        {"lights and cameras between objects",
         light("A") + kObject + camera("C") + kObject + kObject + light("B") + kObject + camera("D")},
        {"in groups", "*GROUP \"G\" {\n" + light("A") + kObject + camera("C") + "}\n" + objects +
                          "*GROUP \"H\" {\n\t*GROUP \"I\" {\n" + light("hidden") + "\t}\n" + light("B") + "}\n"},
        {"objects without blocks", "*LIGHTOBJECT\n" + objects + "*GROUP \"G\" {\n*CAMERAOBJECT \"x\"\n}\n"},
        {"a group line without its brace", "*GROUP \"G\"\n" + light("A") + "}\n" + objects + light("B")},
        // Where the two counts of braces part, ahead of a light that only
        // one of them finds at the top level.
        {"a line with both braces", object("\t*X { }\n") + light("A") + objects + light("B")},
        {"a nested line with both braces", object("\t*X {\n\t\t*Y { }\n\t}\n") + objects + light("B")},
        {"a NUL before a brace", object(std::string("\t*NOTE \"a\0{\"\n", 14)) + objects + light("B")},
        {"a line longer than the reader takes at once",
         "*COMMENT {" + std::string(300, 'x') + "}\n" + objects + light("B") + "}\n" + camera("C")},
        {"line ends with carriage returns",
         "*LIGHTOBJECT {\r\n\t*NODE_NAME \"R\"\r\n\t*NODE_TM {\r\n"
         "\t\t*TM_ROW3 7.0\t8.0\t9.0\r\n\t}\r\n}\r\n" +
             objects},
        {"a last line without its line break", objects + "*CAMERAOBJECT {\n\t*NODE_NAME \"E\"\n}"},
        {"the file ends inside an object", light("A") + objects + std::string(kObject, std::strlen(kObject) - 2)},
        {"a stray brace at the top level", light("A") + "}\n" + objects + "}\n" + camera("C")},
    };
    // The files here are tiny, so both ways of reading are forced by extreme settings instead of
    // being left to the file's size.
    const ase::ParallelReading inOrder{LONG_MAX, 1, 1};
    const ase::ParallelReading inPieces{0, 4, 3};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // The reference and both readings use this one file, so paths and line numbers inside
        // warnings agree as well.
        const std::string path = dir.write("scene.ase", c.text);
        scenefile::SceneInfo whole;
        scenefile::readAseNodes(path.c_str(), whole);
        const std::string expected = nodes(whole, whole.warnings);
        for (const ase::ParallelReading& reading : {inOrder, inPieces}) {
            SCOPED_TRACE(reading.threads);
            ase::setParallelReading(reading);
            Model model;
            scenefile::SceneInfo info;
            ASSERT_EQ(scenefile::readScene(path.c_str(), {}, model, info), 1) << model.lastError;
            // The layer's warnings, without the model reader's own.
            std::vector<std::string> layer;
            // readScene puts both kinds of warnings in one list, while the direct walk has only
            // the layer's; those the model also holds are dropped by their text.
            for (const std::string& w : info.warnings)
                if (std::find(model.warnings.begin(), model.warnings.end(), w) == model.warnings.end())
                    layer.push_back(w);
            EXPECT_EQ(nodes(info, layer), expected);
        }
        // Back to the defaults, so the next case and later tests in this process do not inherit
        // forced pieces.
        ase::setParallelReading(ase::ParallelReading{});
    }
}
