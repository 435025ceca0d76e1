/*
 * Builds the text of one complete ASCII export in memory and hands it back as a single string. The
 * helpers return whole lines that start with the caller's indent and end with a newline, so blocks
 * nest by plain concatenation and a deeper indent. box() assembles a mesh object from nodeTm() and
 * fixed tables, and maxExportScene() strings materials, group, light, camera and boxes together.
 * The counts in the text and the constants in the header are separate literals, so a change to a
 * table has to be carried to both by hand.
 */
#include "export_layout.h"

#include <cstdio>
#include <string>

namespace {

// Four fixed decimals: 0.25 becomes "0.2500", and anything finer is rounded. The 32 bytes are
// ample for this scene's small figures; snprintf would cut a huge float short rather than overrun.
std::string f4(float v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.4f", v);
    return b;
}

// No tab before or after the three numbers: the caller writes the separator behind its keyword.
std::string triple(float a, float b, float c) { return f4(a) + "\t" + f4(b) + "\t" + f4(c); }

// Returns the field lines only, without the braces, so one list serves a material and, a tab
// deeper, a sub-material. The caller opens the block, appends maps or sub-materials and closes it.
std::string standardMaterialFields(const std::string& indent, const std::string& name, const std::string& cls) {
    const std::string& i = indent;
    return i + "*MATERIAL_NAME \"" + name + "\"\n" + i + "*MATERIAL_CLASS \"" + cls + "\"\n" + i +
           "*MATERIAL_AMBIENT 0.5882\t0.5882\t0.5882\n" + i + "*MATERIAL_DIFFUSE 0.5882\t0.5882\t0.5882\n" + i +
           "*MATERIAL_SPECULAR 0.9000\t0.9000\t0.9000\n" + i + "*MATERIAL_SHINE 0.1000\n" + i +
           "*MATERIAL_SHINESTRENGTH 0.0000\n" + i + "*MATERIAL_TRANSPARENCY 0.0000\n" + i +
           "*MATERIAL_WIRESIZE 1.0000\n" + i + "*MATERIAL_SHADING Blinn\n" + i + "*MATERIAL_XP_FALLOFF 0.0000\n" + i +
           "*MATERIAL_SELFILLUM 0.0000\n" + i + "*MATERIAL_FALLOFF In\n" + i + "*MATERIAL_XP_TYPE Filter\n";
}

// Opens and closes its own block, unlike the material fields. The bitmap name goes in as it is, so
// "C:\\3dsmax" in the C++ source reaches the text with single backslashes.
std::string bitmapMap(const std::string& indent, const std::string& bitmap) {
    const std::string& i = indent;
    const std::string j = indent + "\t";
    return i + "*MAP_DIFFUSE {\n" + j + "*MAP_NAME \"Map #1\"\n" + j + "*MAP_CLASS \"Bitmap\"\n" + j +
           "*MAP_SUBNO 1\n" + j + "*MAP_AMOUNT 1.0000\n" + j + "*BITMAP \"" + bitmap + "\"\n" + j +
           "*MAP_TYPE Screen\n" + j + "*UVW_U_OFFSET 0.0000\n" + j + "*UVW_V_OFFSET 0.0000\n" + j +
           "*UVW_U_TILING 1.0000\n" + j + "*UVW_V_TILING 1.0000\n" + j + "*UVW_ANGLE 0.0000\n" + j +
           "*UVW_BLUR 1.0000\n" + j + "*UVW_BLUR_OFFSET 0.0000\n" + j + "*UVW_NOUSE_AMT 1.0000\n" + j +
           "*UVW_NOISE_SIZE 1.0000\n" + j + "*UVW_NOISE_LEVEL 1\n" + j + "*UVW_NOISE_PHASE 0.0000\n" + j +
           "*BITMAP_FILTER Pyramidal\n" + i + "}\n";
}

// A transform without rotation or scaling. The offset is written twice, in row 3 and in *TM_POS,
// and the two must agree: x = -3 gives "-3.0000 0.0000 0.0000", tab-separated, in both.
std::string nodeTm(const std::string& indent, const std::string& name, float x) {
    const std::string& i = indent;
    const std::string j = indent + "\t";
    return i + "*NODE_TM {\n" + j + "*NODE_NAME \"" + name + "\"\n" + j + "*INHERIT_POS 0 0 0\n" + j +
           "*INHERIT_ROT 0 0 0\n" + j + "*INHERIT_SCL 0 0 0\n" + j + "*TM_ROW0 " + triple(1, 0, 0) + "\n" + j +
           "*TM_ROW1 " + triple(0, 1, 0) + "\n" + j + "*TM_ROW2 " + triple(0, 0, 1) + "\n" + j + "*TM_ROW3 " +
           triple(x, 0, 0) + "\n" + j + "*TM_POS " + triple(x, 0, 0) + "\n" + j + "*TM_ROTAXIS " + triple(0, 0, 0) +
           "\n" + j + "*TM_ROTANGLE 0.0000\n" + j + "*TM_SCALE " + triple(1, 1, 1) + "\n" + j + "*TM_SCALEAXIS " +
           triple(0, 0, 0) + "\n" + j + "*TM_SCALEAXISANG 0.0000\n" + i + "}\n";
}

// A 2 x 2 x 2 box standing on z = 0 at x offset `x`, with the twelve faces,
// texture faces and normals a box export has.
std::string box(const std::string& indent, const std::string& name, float x, int materialRef, bool lightmap) {
    // One name per nesting level: i0 the object's own braces, i1 its fields, i2 the mesh's, i3 the
    // rows of a list, i4 the rows inside a mapping channel and the vertex normals.
    const std::string i0 = indent, i1 = indent + "\t", i2 = i1 + "\t", i3 = i2 + "\t", i4 = i3 + "\t";
    // The bits of a corner's index give its place: bit 0 is x, bit 1 is y, bit 2 is the height.
    // Corner 5 (binary 101) is therefore (1, -1, 2). The face table relies on this numbering.
    const float v[8][3] = {{-1, -1, 0}, {1, -1, 0}, {-1, 1, 0}, {1, 1, 0},
                           {-1, -1, 2}, {1, -1, 2}, {-1, 1, 2}, {1, 1, 2}};
    // Two triangles per side, in the order bottom, top, y = -1, x = 1, y = 1, x = -1, with corners
    // wound so that the normal points outwards. Faces 2n and 2n + 1 must stay side n, because
    // normals, smoothing groups and material ids are all derived from k / 2.
    const int faces[12][3] = {{0, 2, 3}, {3, 1, 0}, {4, 5, 7}, {7, 6, 4}, {0, 1, 5}, {5, 4, 0},
                              {1, 3, 7}, {7, 5, 1}, {3, 2, 6}, {6, 7, 3}, {2, 0, 4}, {4, 6, 2}};
    const int tfaces[12][3] = {{9, 11, 10}, {10, 8, 9}, {8, 9, 11}, {11, 10, 8}, {4, 5, 7}, {7, 6, 4},
                               {0, 1, 3},   {3, 2, 0},  {4, 5, 7},  {7, 6, 4},   {0, 1, 3}, {3, 2, 0}};
    // One normal per side, in the same side order as the face pairs.
    const float normals[6][3] = {{0, 0, -1}, {0, 0, 1}, {0, -1, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}};

    std::string s = i0 + "*GEOMOBJECT {\n" + i1 + "*NODE_NAME \"" + name + "\"\n";
    // A non-empty indent stands for being inside the group; a top-level box names no parent.
    if (!indent.empty()) s += i1 + "*NODE_PARENT \"Group01\"\n";
    s += nodeTm(i1, name, x);
    s += i1 + "*MESH {\n" + i2 + "*TIMEVALUE 0\n" + i2 + "*MESH_NUMVERTEX 8\n" + i2 + "*MESH_NUMFACES 12\n";
    s += i2 + "*MESH_VERTEX_LIST {\n";
    for (int k = 0; k < 8; ++k) {
        char line[128];
        // The offset is already added to the vertices, so the transform above repeats it instead
        // of supplying it. Box01 at x = -3 runs from -4 to -2.
        std::snprintf(line, sizeof line, "*MESH_VERTEX %4d\t%s\n", k, triple(v[k][0] + x, v[k][1], v[k][2]).c_str());
        s += i3 + line;
    }
    s += i2 + "}\n" + i2 + "*MESH_FACE_LIST {\n";
    for (int k = 0; k < 12; ++k) {
        char line[200];
        // Both triangles of a side share a smoothing group and a material id: faces 4 and 5 get
        // group 4 and id 2. Ids thus run from 0 to 5.
        std::snprintf(line, sizeof line,
                      "*MESH_FACE %4d:    A: %4d B: %4d C: %4d AB:    1 BC:    1 CA:    0\t *MESH_SMOOTHING %d \t"
                      "*MESH_MTLID %d\n",
                      k, faces[k][0], faces[k][1], faces[k][2], k / 2 + 2, k / 2);
        s += i3 + line;
    }
    s += i2 + "}\n" + i2 + "*MESH_NUMTVERTEX 12\n" + i2 + "*MESH_TVERTLIST {\n";
    for (int k = 0; k < 12; ++k) {
        char line[128];
        // The unit square's corners, three times over: k = 6 gives (0, 1), as do 2 and 10.
        std::snprintf(line, sizeof line, "*MESH_TVERT %d\t%s\n", k, triple((k % 2), ((k / 2) % 2), 0).c_str());
        s += i3 + line;
    }
    s += i2 + "}\n" + i2 + "*MESH_NUMTVFACES 12\n" + i2 + "*MESH_TFACELIST {\n";
    for (int k = 0; k < 12; ++k) {
        char line[128];
        std::snprintf(line, sizeof line, "*MESH_TFACE %d\t%d\t%d\t%d\n", k, tfaces[k][0], tfaces[k][1], tfaces[k][2]);
        s += i3 + line;
    }
    s += i2 + "}\n" + i2 + "*MESH_NUMCVERTEX 0\n";
    // Two extra channels with different contents: channel 2 has a single texture vertex at (0.5,
    // 0.5), channel 3 has four. Which one a reader took shows in what it holds.
    if (lightmap) {
        s += i2 + "*MESH_MAPPINGCHANNEL 2 {\n" + i3 + "*MESH_NUMTVERTEX 1\n" + i3 + "*MESH_TVERTLIST {\n" + i4 +
             "*MESH_TVERT 0\t0.5000\t0.5000\t0.0000\n" + i3 + "}\n" + i3 + "*MESH_NUMTVFACES 12\n" + i3 +
             "*MESH_TFACELIST {\n" + i4 + "*MESH_TFACE 0\t0\t0\t0\n" + i3 + "}\n" + i2 + "}\n";
        s += i2 + "*MESH_MAPPINGCHANNEL 3 {\n" + i3 + "*MESH_NUMTVERTEX 4\n" + i3 + "*MESH_TVERTLIST {\n";
        for (int k = 0; k < 4; ++k) {
            char line[128];
            std::snprintf(line, sizeof line, "*MESH_TVERT %d\t%s\n", k, triple(0.25f * k, 0.5f, 0).c_str());
            s += i4 + line;
        }
        s += i3 + "}\n" + i3 + "*MESH_NUMTVFACES 12\n" + i3 + "*MESH_TFACELIST {\n";
        for (int k = 0; k < 12; ++k) {
            char line[128];
            // The corners wrap round the four texture vertices, so face 3 gets 3, 0, 1 and no
            // index passes the end.
            std::snprintf(line, sizeof line, "*MESH_TFACE %d\t%d\t%d\t%d\n", k, k % 4, (k + 1) % 4, (k + 2) % 4);
            s += i4 + line;
        }
        s += i3 + "}\n" + i2 + "}\n";
    }
    s += i2 + "*MESH_NORMALS {\n";
    for (int k = 0; k < 12; ++k) {
        const float* n = normals[k / 2];
        char line[128];
        std::snprintf(line, sizeof line, "*MESH_FACENORMAL %d\t%s\n", k, triple(n[0], n[1], n[2]).c_str());
        s += i3 + line;
        for (int c = 0; c < 3; ++c) {
            // Each vertex normal repeats the face normal, as on a flat-shaded box, and carries the
            // mesh vertex index of that corner: face 5 lists 5, 4, 0.
            std::snprintf(line, sizeof line, "*MESH_VERTEXNORMAL %d\t%s\n", faces[k][c],
                          triple(n[0], n[1], n[2]).c_str());
            s += i4 + line;
        }
    }
    // Closes the normals and then the mesh; the lines after it belong to the object again.
    s += i2 + "}\n" + i1 + "}\n";
    s += i1 + "*PROP_MOTIONBLUR 0\n" + i1 + "*PROP_CASTSHADOW 1\n" + i1 + "*PROP_RECVSHADOW 1\n";
    s += i1 + "*MATERIAL_REF " + std::to_string(materialRef) + "\n" + i0 + "}\n";
    return s;
}

}  // namespace

// Material 0 has a base and a lightmap sub-material and is used by the lone box with the extra
// channels; both boxes in the group use material 1.
std::string maxExportScene() {
    // Neighbouring literals join by themselves, and a + stands only where a helper's std::string
    // meets them. Two literals with a + between them would not compile.
    std::string s =
        "*3DSMAX_ASCIIEXPORT\t200\n"
        "*COMMENT \"AsciiExport Version  2,00 - Tue Dec 22 18:00:00 2026\"\n"
        "*SCENE {\n"
        "\t*SCENE_FILENAME \"room.max\"\n"
        "\t*SCENE_FIRSTFRAME 0\n\t*SCENE_LASTFRAME 100\n\t*SCENE_FRAMESPEED 30\n\t*SCENE_TICKSPERFRAME 160\n"
        "\t*SCENE_BACKGROUND_STATIC 0.0000\t0.0000\t0.0000\n"
        "\t*SCENE_AMBIENT_STATIC 0.0000\t0.0000\t0.0000\n"
        "}\n"
        "*MATERIAL_LIST {\n"
        "\t*MATERIAL_COUNT 2\n"
        "\t*MATERIAL 0 {\n" +
        standardMaterialFields("\t\t", "Walls", "Multi/Sub-Object") +
        "\t\t*NUMSUBMTLS 2\n"
        "\t\t*SUBMATERIAL 0 {\n" +
        standardMaterialFields("\t\t\t", "Wall base", "Standard") + bitmapMap("\t\t\t", "C:\\3dsmax\\maps\\wall.bmp") +
        "\t\t}\n"
        "\t\t*SUBMATERIAL 1 {\n" +
        standardMaterialFields("\t\t\t", "Wall lightmap", "Standard") +
        bitmapMap("\t\t\t", "C:\\3dsmax\\maps\\lightmaps\\wall_lm.tga") +
        "\t\t}\n"
        "\t}\n"
        "\t*MATERIAL 1 {\n" +
        standardMaterialFields("\t\t", "Floor", "Standard") + bitmapMap("\t\t", "D:\\textures\\floor.jpg") +
        "\t}\n"
        "}\n"
        "*GROUP \"Group01\" {\n"
        "\t*NODE_TM {\n\t\t*NODE_NAME \"Group01\"\n\t\t*TM_ROW0 1.0000\t0.0000\t0.0000\n\t}\n" +
        box("\t", "Box01", -3, 1, false) + box("\t", "Box02", 3, 1, false) +
        "}\n"
        "*LIGHTOBJECT {\n"
        "\t*NODE_NAME \"Omni01\"\n\t*LIGHT_TYPE Omni\n" +
        nodeTm("\t", "Omni01", 0) +
        "\t*LIGHT_SHADOWS Off\n\t*LIGHT_USELIGHT 1\n\t*LIGHT_SPOTSHAPE Circle\n\t*LIGHT_USEGLOBAL 0\n"
        "\t*LIGHT_ABSMAPBIAS 0\n\t*LIGHT_OVERSHOOT 0\n"
        "\t*LIGHT_SETTINGS {\n\t\t*TIMEVALUE 0\n\t\t*LIGHT_COLOR 1.0000\t1.0000\t1.0000\n"
        "\t\t*LIGHT_INTENS 1.0000\n\t\t*LIGHT_ASPECT -1.0000\n\t}\n"
        "}\n"
        "*CAMERAOBJECT {\n"
        "\t*NODE_NAME \"Camera01\"\n\t*CAMERA_TYPE Target\n" +
        nodeTm("\t", "Camera01", 0) +
        "\t*CAMERA_SETTINGS {\n\t\t*TIMEVALUE 0\n\t\t*CAMERA_NEAR 0.0000\n\t\t*CAMERA_FAR 1000.0000\n"
        "\t\t*CAMERA_FOV 0.7854\n\t\t*CAMERA_TDIST 160.0000\n\t}\n"
        "}\n" +
        box("", "Room", 0, 0, true);
    return s;
}
