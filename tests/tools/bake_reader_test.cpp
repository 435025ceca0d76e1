// lumivar-bake against the program's reader on malformed scenes: whatever
// the baker writes reads, with the program's reader, as the input's
// materials and objects; where it cannot be sure, it writes nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "bake_fixture.h"
#include "bake_job.h"
#include "bake_run.h"
#include "model/model.h"
#include "support/temp_dir.h"

namespace {

// Replaces the first occurrence only, and returns the text unchanged when `what` isn't in it. The
// search strings below must therefore match the fixture's text to the tab, or a case would run on
// the plain room.
std::string replaced(std::string s, const std::string& what, const std::string& with) {
    const size_t at = s.find(what);
    if (at != std::string::npos) s.replace(at, what.size(), with);
    return s;
}

// What of a material the comparison holds to: its name and diffuse colour,
// and those of its sub-materials.
std::string describe(const Material& m) {
    // Flattens a material and its sub-materials into one string, so that a single comparison
    // covers the whole tree and a failure prints both. A leaf reads like "kept 0.900000 subs 0".
    // Of the diffuse colour only the first channel is taken.
    std::string s =
        std::string(m.name) + " " + std::to_string(m.diffuse[0]) + " subs " + std::to_string(m.subMaterialCount);
    // The pointer is tested too, so a count without an array behind it ends the list instead of
    // being followed.
    for (int k = 0; k < m.subMaterialCount && m.subMaterials; ++k) s += " [" + describe(m.subMaterials[k]) + "]";
    return s;
}

// The expected values aren't written down: the program's reader loads the malformed input, then
// the baker's output, and the two models are compared. A case thus holds whichever way that reader
// takes the malformed part.
TEST(BakeReader, WhatTheBakerWritesReadsAsTheInputReadsInTheProgramsReader) {
    const std::string room =
        bakefixture::boxRoom(bakefixture::light(bakefixture::lightAt("Omni01", "Omni", {0, 0, 25})));
    // The start of the first material; the cases put their sub-materials straight after its name,
    // ahead of its remaining fields.
    const std::string walls = "\t*MATERIAL 0 {\n\t\t*MATERIAL_NAME \"walls\"\n";
    const std::string subs =
        "\t\t*NUMSUBMTLS 1\n\t\t*SUBMATERIAL 0 {\n\t\t\t*MATERIAL_NAME \"dropped\"\n"
        "\t\t\t*MATERIAL_DIFFUSE 0.1000\t0.1000\t0.1000\n\t\t}\n"
        "\t\t*NUMSUBMTLS 1\n\t\t*SUBMATERIAL 0 {\n\t\t\t*MATERIAL_NAME \"kept\"\n"
        "\t\t\t*MATERIAL_DIFFUSE 0.9000\t0.9000\t0.9000\n\t\t}\n";
    // The program drops the earlier sub-materials: the walls are drawn with their own fields.
    const std::string noSubs =
        "\t\t*NUMSUBMTLS 1\n\t\t*SUBMATERIAL 0 {\n\t\t\t*MATERIAL_NAME \"dropped\"\n"
        "\t\t\t*MATERIAL_DIFFUSE 0.1000\t0.1000\t0.1000\n\t\t}\n\t\t*NUMSUBMTLS 0\n";
    const struct Case {
        const char* what;
        std::string scene;
        // False doesn't demand a refusal: if the baker does bake such a scene, its output goes
        // through the same comparison.
        bool bakes;  // must be baked (else refusing is as good)
    } cases[] = {
        {"a repeated *NUMSUBMTLS", replaced(room, walls, walls + subs), true},
        {"a repeated *NUMSUBMTLS of none", replaced(room, walls, walls + noSubs), true},
        {"a NUL byte in a name", replaced(room, "\"walls\"", std::string("\"wa\0lls\"", 9)), true},
        {"a NUL byte before a brace", replaced(room, "*MATERIAL 1 {", std::string("*MATERIAL 1 \0{", 14)), false},
        {"a material line without its brace", replaced(room, "*MATERIAL 1 {", "*MATERIAL 1\n{"), false},
        {"an object line without its brace", replaced(room, "*GEOMOBJECT {", "*GEOMOBJECT\n{"), false},
        {"a mesh line without its brace", replaced(room, "\t*MESH {", "\t*MESH\n\t{"), false},
        {"a sub-material line without its brace",
         replaced(replaced(room, walls, walls + subs), "*SUBMATERIAL 0 {", "*SUBMATERIAL 0\n{"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string in = dir.write("in.ase", c.scene);
        Model input;
        if (!input.loadWithoutTextures(in.c_str(), 1, 0.1f, 1)) continue;  // refused by both readers alike
        const bakerun::BakeRun r = bakerun::runBake(dir, in + " " + dir.file("out") + " --texel 0.2 --threads 2");
        // A refusal must be an orderly one: exit status 1, no output folder and no leftovers
        // beside the input.
        if (r.status != 0) {
            EXPECT_FALSE(c.bakes) << r.err;
            EXPECT_EQ(r.status, 1) << r.err;
            EXPECT_FALSE(dir.exists("out"));
            EXPECT_EQ(bakerun::leftovers(dir.path()), "");
            continue;
        }
        Model written;
        const std::string out = dir.file("out/in.ase");
        // Loaded with the same arguments as the input, so that differences come from the file and
        // not from the loading.
        ASSERT_TRUE(written.loadWithoutTextures(out.c_str(), 1, 0.1f, 1)) << written.lastError;
        ASSERT_EQ(written.objects.size(), input.objects.size());
        // The baker may add materials, but the input's have to keep their indices, as the loop
        // compares them one to one.
        ASSERT_GE(written.materials.size(), input.materials.size());
        for (size_t k = 0; k < input.materials.size(); ++k)
            EXPECT_EQ(describe(written.materials[k]), describe(input.materials[k])) << "material " << k;
        for (size_t i = 0; i < input.objects.size(); ++i) {
            const GeomObject &a = input.objects[i], &b = written.objects[i];
            EXPECT_STREQ(b.name, a.name);
            EXPECT_EQ(b.mesh.faceCount, a.mesh.faceCount);
            // The written object may use a different material from the input's, so both are
            // resolved to their base before comparing.
            const Material *baseA = bake::baseMaterial(input, a), *baseB = bake::baseMaterial(written, b);
            // Both pointers are dereferenced next, so a missing base ends the test.
            ASSERT_TRUE(baseA && baseB);
            EXPECT_STREQ(baseB->name, baseA->name) << "object " << a.name << ": the base it is drawn with";
            EXPECT_EQ(baseB->diffuse[0], baseA->diffuse[0]);
        }
    }
}

}  // namespace
