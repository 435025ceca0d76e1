// lumivar-inspect tells an author what is wrong: why a file is refused, what
// loads but will look wrong, and the same report as JSON. Every file is
// written here.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "image/image_files.h"
#include "image/jpeg_writer.h"
#include "image/png_writer.h"
#include "inspect_run.h"
#include "support/temp_dir.h"

namespace {

// Kept as a std::string so that a literal before it can be joined with +. For the 20000-pixel
// image the expected text reads "20000 × 1: larger than 16384 × 16384", compared byte for byte.
const std::string kTimes = "\xC3\x97";  // the multiplication sign, in the report's UTF-8

// Each row is its own Bytes of width * 3 equal values, so bmp24(2, 1) holds one row of 6 bytes and
// bmp24(20000, 1) one of 60000. The casts to size_t come before the multiplication, which is
// therefore not done in int.
BmpSpec bmp24(int width, int height) {
    BmpSpec s;
    s.width = width;
    s.height = height;
    s.rows.assign(size_t(height), Bytes(size_t(width) * 3, 90));
    return s;
}

// Takes the spec by value and changes only these two fields; the rows keep their 24-bit bytes.
// with(bmp24(2, 1), 1, 8) thus claims 8 bits over a 6-byte row, which serves because the tests
// expect a refusal that names the compression or the depth.
BmpSpec with(BmpSpec s, uint32_t compression, int bits) {
    s.compression = compression;
    s.bits = bits;
    return s;
}

// A 3 x 2 PNG of `colourType` (0 grey, 6 colour and alpha).
Bytes png(int colourType) {
    // Six pixels times the channel count gives the sample count, so the samples match the declared
    // type: 6 for grey, 24 for colour and alpha.
    PngLayout layout;
    layout.width = 3;
    layout.height = 2;
    layout.colourType = colourType;
    layout.samples.assign(size_t(6) * pngChannels(colourType), 120);
    return makePng(layout);
}

// Keeps the first `size` bytes. It must be smaller than the input, since resize would otherwise
// pad with zeros. Cutting a PNG to 40 bytes leaves the 8-byte signature, the 25-byte header chunk
// and 7 bytes of the next chunk, so the decoder starts well and then runs out.
Bytes cut(Bytes b, size_t size) {
    b.resize(size);
    return b;
}

// Only the component count is set; the size stays at the defaults of JpegSpec, which the expected
// reports give as 8x8. The data is then 64 bytes for one component and 256 for four.
Bytes jpeg(int components) {
    JpegSpec layout;
    layout.components = components;
    return encodeJpeg(layout, Bytes(size_t(layout.width) * layout.height * components, 100));
}

// One object of one face under material `materialRef`; `channel3` adds its
// lightmap coordinates.
std::string object(const std::string& name, int materialRef, bool channel3) {
    // The single texture coordinate serves all three corners, which is why each index in
    // *MESH_TFACE is 0. The *MESH block is left open here so that the lightmap channel can still
    // be added inside it.
    std::string s = "*GEOMOBJECT {\n\t*NODE_NAME \"" + name +
                    "\"\n\t*MESH {\n\t\t*MESH_NUMVERTEX 3\n\t\t*MESH_NUMFACES 1\n"
                    "\t\t*MESH_VERTEX_LIST {\n\t\t\t*MESH_VERTEX 0\t0\t0\t0\n\t\t\t*MESH_VERTEX 1\t1\t0\t0\n"
                    "\t\t\t*MESH_VERTEX 2\t0\t1\t0\n\t\t}\n"
                    "\t\t*MESH_FACE_LIST {\n\t\t\t*MESH_FACE 0: A: 0 B: 1 C: 2\n\t\t}\n"
                    "\t\t*MESH_NUMTVERTEX 1\n\t\t*MESH_TVERTLIST {\n\t\t\t*MESH_TVERT 0 0 0 0\n\t\t}\n"
                    "\t\t*MESH_TFACELIST {\n\t\t\t*MESH_TFACE 0 0 0 0\n\t\t}\n";
    // Must be appended before the brace that closes *MESH. Leaving it out while the material has a
    // lightmap is what brings on the lightmap warning.
    if (channel3)
        s += "\t\t*MESH_MAPPINGCHANNEL 3 {\n\t\t\t*MESH_NUMTVERTEX 1\n"
             "\t\t\t*MESH_TVERTLIST {\n\t\t\t\t*MESH_TVERT 0 0 0 0\n\t\t\t}\n"
             "\t\t\t*MESH_TFACELIST {\n\t\t\t\t*MESH_TFACE 0 0 0 0\n\t\t\t}\n\t\t}\n";
    // The first brace closes *MESH, so *MATERIAL_REF belongs to the object and not to its mesh;
    // the last brace closes *GEOMOBJECT.
    return s + "\t}\n\t*MATERIAL_REF " + std::to_string(materialRef) + "\n}\n";
}

// The name goes in unescaped, which lets a caller pass a byte that is not UTF-8. It is relative:
// the reports show it joined to the folder of the scene.
std::string map(const std::string& bitmap) { return "*MAP_DIFFUSE {\n*BITMAP \"" + bitmap + "\"\n}\n"; }

// Material 0: base texture and lightmap as sub-materials; material 1 plain.
std::string scene(const std::string& base, const std::string& lightmap, const std::string& objects) {
    // The base texture comes first in the text and the lightmap second, and the tests count on it:
    // they expect the base as texture 0 and the lightmap as texture 1. An object with reference 0
    // gets both, one with reference 1 only the base.
    return "*MATERIAL_LIST {\n*MATERIAL 0 {\n*NUMSUBMTLS 2\n*SUBMATERIAL 0 {\n" + map(base) + "}\n*SUBMATERIAL 1 {\n" +
           map(lightmap) + "}\n}\n*MATERIAL 1 {\n" + map(base) + "}\n}\n" + objects;
}

// The whole output is compared, so an added, missing or reordered line fails a case. A refusal
// goes with status 1 and a "failed:" line, a warning with status 0 after the description.
TEST(InspectReasons, ImagesSayWhyTheyAreRefusedOrWillLookWrong) {
    TempDir dir;
    // The file name matters as well as the bytes. The four bytes in broken.jpg begin with "BM" but
    // are expected to fail as a JPEG, and the message quotes them: 'B' is 0x42 and 'M' is 0x4d.
    const struct {
        const char* name;
        Bytes bytes;
        int status;
        std::string report;
    } cases[] = {
        {"rle8.bmp", makeBmp(with(bmp24(2, 1), 1, 8)), 1,
         "failed: compressed BMP (RLE8) is not read: save it uncompressed\n"},
        {"fields.bmp", makeBmp(with(bmp24(2, 1), 3, 32)), 1,
         "failed: BMP with bit fields is not read: save it as 24-bit\n"},
        {"sixteen.bmp", makeBmp(with(bmp24(2, 1), 0, 16)), 1, "failed: 16-bit BMP is not read: save it as 24-bit\n"},
        {"wide.bmp", makeBmp(bmp24(20000, 1)), 1,
         "failed: 20000 " + kTimes + " 1: larger than 16384 " + kTimes + " 16384\n"},
        {"grey.tga", makeTga(3, 2, 2, 8, Bytes(4, 7)), 1,
         "failed: grey TGA (type 3) is not read: save it as 24-bit colour\n"},
        {"broken.jpg", Bytes{'B', 'M', 0, 0}, 1,
         "failed: JPEG decoding error: Not a JPEG file: starts with 0x42 0x4d\n"},
        // What loads but will look wrong leaves the status 0.
        {"grey.jpg", jpeg(1), 0,
         "8x8 bytesPerPixel=1 bgrOrder=0\n"
         "warning: grey JPEG: it becomes an alpha-only texture and shows no colour (save it as RGB)\n"},
        {"cmyk.jpg", jpeg(4), 0,
         "8x8 bytesPerPixel=4 bgrOrder=0\n"
         "warning: CMYK JPEG: its four channels are uploaded as they are (red, green, blue, alpha), "
         "not turned into colour (save it as RGB)\n"},
        {"colour.jpg", jpeg(3), 0, "8x8 bytesPerPixel=3 bgrOrder=0\n"},
        {"alpha.tga", makeTga(2, 1, 1, 32, {1, 2, 3, 4}), 0, "1x1 bytesPerPixel=4 bgrOrder=1\n"},
        {"alpha.png", png(6), 0, "3x2 bytesPerPixel=4 bgrOrder=0\n"},
        {"grey.png", png(0), 0, "3x2 bytesPerPixel=3 bgrOrder=0\n"},  // grey as colour: no alpha-only warning
        {"cut.png", cut(png(6), 40), 1, "failed: PNG decoding error: end of stream\n"},
        {"photo.png", jpeg(3), 0, "8x8 bytesPerPixel=3 bgrOrder=0\n"},  // read for what it is
        {"wall.png", Bytes{'D', 'D', 'S', ' ', 124, 0, 0, 0}, 1,
         "failed: a DDS image, a format the program does not read: save it as PNG, JPEG, BMP or TGA\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Written by pointer and length because the bytes hold zeros, which would end a C string
        // early.
        dir.write(c.name, c.bytes.data(), c.bytes.size());
        const Outcome run = inspect(dir.path() + "/" + c.name);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, c.report);
    }
    // This name was never written to the folder. The reason has to be the absent file, not a
    // decoding error, although .tga is an extension that is read.
    const Outcome missing = inspect(dir.path() + "/absent.tga");
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "failed: file not found\n");
}

TEST(InspectReasons, ScenesThatLoadButLookWrongAreWarnedAbout) {
    TempDir dir;
    // The same pixels serve as base and lightmap under two names, so the scene has two separate
    // textures that both load.
    const Bytes base = makeBmp(bmp24(2, 2));
    dir.write("base.bmp", base.data(), base.size());
    dir.write("light.bmp", base.data(), base.size());
    const Bytes grey = jpeg(1);
    dir.write("grey.jpg", grey.data(), grey.size());
    // Only "Bare" meets both conditions, a material with a lightmap and no channel 3. "Lit" has
    // the channel, and the material of "Plain" has no lightmap. The warning counts objects from 0,
    // so the second one is object 1.
    const std::string lightmapWarning =
        "warning: object 1 \"Bare\": its material 0 has a lightmap, but the object has no second-channel "
        "coordinates (*MESH_MAPPINGCHANNEL 3): it is drawn without its lightmap\n";
    dir.write("lit.ase", scene("base.bmp", "light.bmp",
                               object("Lit", 0, true) + object("Bare", 0, false) + object("Plain", 1, false)));
    Outcome run = inspect(dir.path() + "/lit.ase");
    EXPECT_EQ(run.status, 0) << run.out;
    // Joining the last texture line to the warning also checks the order: nothing, such as a
    // warning about object 0, may stand between them.
    EXPECT_TRUE(contains(run.out, "texture 1 " + dir.path() + "/light.bmp: ok\n" + lightmapWarning)) << run.out;
    // The scene alone tells it too.
    run = inspect("--no-textures " + dir.path() + "/lit.ase");
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(contains(run.out, lightmapWarning)) << run.out;

    // The grey image is now the base texture, so the warning known from a single image must come
    // with the index and path of the texture in front, and the status stays 0.
    dir.write("greymap.ase", scene("grey.jpg", "light.bmp", object("Lit", 0, true)));
    run = inspect(dir.path() + "/greymap.ase");
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(
        contains(run.out, "warning: texture 0 " + dir.path() + "/grey.jpg: grey JPEG: it becomes an alpha-only"))
        << run.out;

    // Scenes that yield no geometry, and why when the file shows it.
    std::string ascii = object("Box", 0, false);
    // Little-endian UTF-16: the byte order mark FF FE, then each character followed by a zero
    // byte, so 'B' becomes 42 00. This holds only because object() yields plain ASCII here.
    std::string utf16 = "\xFF\xFE";
    for (char c : ascii) {
        utf16 += c;
        utf16 += '\0';
    }
    // `why` is the part after the common start of the warning. In tabs.ase tabs stand where spaces
    // usually do; expecting "no object has faces" and not "no *GEOMOBJECT" shows that the block
    // was still recognised.
    const struct {
        const char* name;
        std::string text;
        std::string why;
    } empty[] = {
        {"utf16.ase", utf16, "the file is UTF-16 text (save it as ASCII)"},
        {"tabs.ase", "*GEOMOBJECT\t{\n\t*NODE_NAME\t\"Box\"\n\t*MESH\t{\n\t\t*TIMEVALUE\t0\n\t}\n}\n",
         "no object has faces (*MESH_FACE_LIST)"},
        {"nothing.ase", "*3DSMAX_ASCIIEXPORT\t200\n*SCENE {\n\t*SCENE_FILENAME \"x.max\"\n}\n",
         "the file has no *GEOMOBJECT"},
        {"faceless.ase", "*GEOMOBJECT {\n\t*NODE_NAME \"Empty\"\n}\n", "no object has faces (*MESH_FACE_LIST)"},
        // The reader's own warning, not only on standard error.
        {"unclosed.ase", "*GEOMOBJECT {\n\t*NODE_NAME \"Empty\"\n",
         dir.path() + "/unclosed.ase, line 1: the file ends inside the *GEOMOBJECT block that opens here; everything "
                      "in it is whole, so it is taken as closed at the end of the file"},
    };
    for (const auto& c : empty) {
        SCOPED_TRACE(c.name);
        dir.write(c.name, c.text);
        run = inspect("--no-textures " + dir.path() + "/" + c.name);
        EXPECT_EQ(run.status, 0);
        // The closing newline pins the end of the reason, so a longer message with the same start
        // does not pass.
        EXPECT_TRUE(contains(run.out, "warning: the scene yields no geometry: " + c.why + "\n")) << run.out;
    }
    // Reuses the file from the last case. As JSON it must give two codes, one for the reader's
    // warning and one for the lack of geometry that the warning explains.
    run = inspect("--json --no-textures " + dir.path() + "/unclosed.ase");
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(contains(run.out, "\"code\":\"scene-reader\"")) << run.out;
    EXPECT_TRUE(contains(run.out, "\"code\":\"no-geometry-reader\"")) << run.out;
}

// Each scene pairs one bad base texture with good.bmp as its lightmap, so the failure can only
// come from texture 0.
TEST(InspectReasons, TexturesOfAScene) {
    TempDir dir;
    const Bytes good = makeBmp(bmp24(2, 2));
    dir.write("good.bmp", good.data(), good.size());
    const Bytes wide = makeBmp(bmp24(20000, 1));
    dir.write("wide.bmp", wide.data(), wide.size());
    dir.write("big.ase", scene("wide.bmp", "good.bmp", object("Lit", 0, true)));
    // Over the readers' limits is said as such, never as a missing file.
    Outcome run = inspect(dir.path() + "/big.ase");
    EXPECT_EQ(run.status, 1);
    const std::string reason = "20000 " + kTimes + " 1: larger than 16384 " + kTimes + " 16384";
    EXPECT_TRUE(contains(run.out, "texture 0 " + dir.path() + "/wide.bmp: " + reason + "\n")) << run.out;
    // The newline in front requires "failed:" to start a line after other output. The reason thus
    // appears twice, once in the texture's own line and once as the cause of status 1.
    EXPECT_TRUE(contains(run.out, "\nfailed: texture " + dir.path() + "/wide.bmp: " + reason + "\n")) << run.out;

    // A texture in a format that is not read is named as that, not as missing.
    const Bytes dds = {'D', 'D', 'S', ' ', 124, 0, 0, 0, 7, 16, 0, 0};
    dir.write("wall.dds", dds.data(), dds.size());
    dir.write("dds.ase", scene("wall.dds", "good.bmp", object("Lit", 0, true)));
    run = inspect(dir.path() + "/dds.ase");
    EXPECT_EQ(run.status, 1);
    // The same words as for the single image wall.png above: a scene and an image give one reason
    // for one kind of file.
    const std::string unread = "a DDS image, a format the program does not read: save it as PNG, JPEG, BMP or TGA";
    EXPECT_TRUE(contains(run.out, "texture 0 " + dir.path() + "/wall.dds: " + unread + "\n")) << run.out;
    run = inspect("--json " + dir.path() + "/dds.ase");
    EXPECT_TRUE(contains(run.out, "\"code\":\"unread-format\"")) << run.out;

    // --no-textures does not look at the files: a missing one is no failure.
    dir.write("missing.ase", scene("gone.bmp", "good.bmp", object("Lit", 0, true)));
    // gone.bmp is never written, yet the status is 0 and its line says that it was not checked.
    run = inspect("--no-textures " + dir.path() + "/missing.ase");
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(contains(run.out, "texture 0 " + dir.path() + "/gone.bmp: not checked (--no-textures)\n")) << run.out;
}

TEST(InspectReasons, JsonIsTheSameReportAsOneDocument) {
    TempDir dir;
    // A name with a quote-free backslash and a tab, and a texture path with
    // a byte that is not UTF-8: both must come out as valid JSON strings.
    dir.write("odd.ase", "*MATERIAL_LIST {\n*MATERIAL 0 {\n" + map("caf\xE9.bmp") + "}\n}\n" +
                             "*GEOMOBJECT {\n\t*NODE_NAME \"a\\b\tc\"\n}\n");
    Outcome run = inspect("--json --no-textures " + dir.path() + "/odd.ase");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(
        run.out,
        "{\"kind\":\"scene\",\"file\":\"" + dir.path() +
            "/odd.ase\",\"ok\":true,\"failure\":null,"
            "\"warnings\":[{\"code\":\"no-geometry\",\"text\":\"the scene yields no geometry: no object has faces "
            "(*MESH_FACE_LIST)\"}],\"read\":true,\"format\":\"ASCII scene export\",\"bounds\":{\"empty\":true},"
            "\"objects\":[{\"index\":0,\"name\":\"a\\\\b\\u0009c\",\"vertices\":0,\"faces\":0,\"tverts0\":0,"
            "\"tverts1\":0,\"material\":0,\"materialFound\":true,\"normals\":\"none\"}],"
            "\"totals\":{\"objects\":1,\"vertices\":0,\"faces\":0,\"materials\":1,\"submaterials\":0,\"textures\":1,"
            "\"lights\":0,\"cameras\":0},"
            "\"textures\":[{\"index\":0,\"path\":\"" +
            dir.path() +
            "/caf\\ufffd.bmp\",\"checked\":false,"
            "\"ok\":false,\"code\":\"not-checked\",\"state\":\"not checked (--no-textures)\"}]}\n");

    // The same image as rle8.bmp above. In JSON its reason stands without "failed: " and has a
    // code beside it, and the status is still 1.
    const Bytes rle = makeBmp(with(bmp24(2, 1), 1, 8));
    dir.write("rle.bmp", rle.data(), rle.size());
    run = inspect("--json " + dir.path() + "/rle.bmp");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out,
              "{\"kind\":\"image\",\"file\":\"" + dir.path() +
                  "/rle.bmp\",\"ok\":false,\"failure\":"
                  "{\"code\":\"bmp-rle8\",\"reason\":\"compressed BMP (RLE8) is not read: save it uncompressed\"},"
                  "\"warnings\":[]}\n");

    dir.write("init.txt", "width=800\n");
    run = inspect("--json --config " + dir.path() + "/init.txt");
    EXPECT_EQ(run.status, 0);
    // The trailing comma shows that further settings follow width, though the file sets only that
    // one.
    EXPECT_TRUE(contains(run.out, "\"settings\":{\"width\":{\"value\":800,\"meaning\":null},")) << run.out;
}

}  // namespace
