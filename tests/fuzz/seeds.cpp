// Writes the seed corpora of the fuzz targets: small files of every form the
// readers accept, made by the project's own builders, and the shipped data
// files small enough to fuzz quickly.
//
//   fuzz_seeds REPOSITORY OUTPUT   -> OUTPUT/<target>/<seed>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern "C" {
#include <jpeglib.h>
}

#include "image/image_files.h"
#include "image/jpeg_writer.h"
#include "image/png_writer.h"
#include "model/export_layout.h"
#include "support/base64.h"

namespace fs = std::filesystem;

namespace {

// Shipped files above this size would only slow every run down.
constexpr std::uintmax_t kMaxShippedSeed = 64 * 1024;

// The output root. main sets it before any seed function runs; save and the file copies below all
// build their paths from it.
fs::path out;

// Makes the target's folder on demand and replaces a seed of the same name, so a second run
// refreshes the corpus. Binary mode keeps line ends exactly as given.
void save(const std::string& target, const std::string& name, const Bytes& bytes) {
    fs::create_directories(out / target);
    std::ofstream f(out / target / name, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
// String literals land here through std::string and are passed on as bytes, without a terminating
// zero.
void save(const std::string& target, const std::string& name, const std::string& text) {
    save(target, name, Bytes(text.begin(), text.end()));
}

// Predictable filler: byte i is i * step modulo 256. With step 37 it runs 0, 37, 74 and so on up
// to 222, then wraps to 3 (7 * 37 = 259).
Bytes ramp(size_t n, int step = 37) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = uint8_t(i * step);
    return b;
}

void bmpSeeds() {
    struct Seed {
        const char* name;
        int width, height, bits;
        uint32_t headerSize, coloursUsed;
    };
    // The two plain 24-bit seeds differ in row padding: 3 pixels take 9 bytes, padded to 12 in a
    // BMP, while 4 pixels fill 12 bytes exactly.
    const Seed seeds[] = {{"bits1.bmp", 9, 3, 1, 40, 0},       {"bits4.bmp", 5, 2, 4, 40, 4},
                          {"bits8.bmp", 3, 3, 8, 40, 0},       {"bits24-padded.bmp", 3, 2, 24, 40, 0},
                          {"bits24.bmp", 4, 2, 24, 40, 0},     {"bits32.bmp", 2, 2, 32, 40, 0},
                          {"v4-header.bmp", 2, 2, 24, 108, 0}, {"v5-header.bmp", 3, 1, 8, 124, 3}};
    for (const Seed& s : seeds) {
        BmpSpec layout;
        layout.width = s.width;
        layout.height = s.height;
        layout.bits = s.bits;
        layout.headerSize = s.headerSize;
        layout.coloursUsed = s.coloursUsed;
        if (s.bits <= 8) {
            // A colour count of 0 stands for the full palette, so bits8.bmp gets 256 entries,
            // while bits4.bmp gets only the 4 it declares.
            const uint32_t entries = s.coloursUsed ? s.coloursUsed : (1u << s.bits);
            for (uint32_t i = 0; i < entries; ++i) layout.palette.push_back(0x102030u * (i + 1));
        }
        // Bytes per row, rounded up to whole bytes: 9 pixels of 1 bit take (9 + 7) / 8 = 2 bytes.
        // The step grows with y, so rows differ. The values are not held to the palette:
        // v5-header.bmp has 3 colours, yet its row holds 0, 11 and 22.
        for (int y = 0; y < s.height; ++y) layout.rows.push_back(ramp((size_t(s.width) * s.bits + 7) / 8, 11 + y));
        save("fuzz_bmp", s.name, makeBmp(layout));
    }
}

void tgaSeeds() {
    // For the uncompressed types the ramp length is width * height * bytes per pixel, here 3 * 2 *
    // 3 = 18. A new seed has to keep the two in step.
    save("fuzz_tga", "type2-24.tga", makeTga(2, 3, 2, 24, ramp(18)));
    save("fuzz_tga", "type2-32-top-right.tga", makeTga(2, 2, 2, 32, ramp(16), 0x30));
    save("fuzz_tga", "type2-16.tga", makeTga(2, 2, 2, 16, ramp(8)));
    save("fuzz_tga", "with-id.tga", makeTga(2, 1, 1, 24, ramp(3), 0, 5));
    // Run-length packets: the top bit marks a run and the low seven bits hold the pixel count less
    // one. 0x83 repeats one pixel 4 times, 0x01 is followed by 2 literal pixels and 0x80 is a run
    // of 1, which makes the 7 pixels of the width.
    const Bytes packets = {0x83, 1, 2, 3, 0x01, 4, 5, 6, 7, 8, 9, 0x80, 10, 11, 12};
    save("fuzz_tga", "type10-24.tga", makeTga(10, 7, 1, 24, packets));
    // The same scheme with 4-byte pixels: a run of 2 and 1 literal pixel fill the width of 3.
    const Bytes packets32 = {0x81, 1, 2, 3, 4, 0x00, 5, 6, 7, 8};
    save("fuzz_tga", "type10-32-top.tga", makeTga(10, 3, 1, 32, packets32, 0x20));
    save("fuzz_tga", "depth8.tga", makeTga(3, 2, 2, 8, ramp(4)));
}

// A small JPEG from libjpeg's own compressor in one of its modes.
Bytes jpeg(int width, int height, int components, bool progressive, bool arithmetic, int restart) {
    JpegSpec layout;
    layout.width = width;
    layout.height = height;
    layout.components = components;
    layout.progressive = progressive;
    layout.arithmetic = arithmetic;
    layout.restartInterval = restart;
    // One byte per component, so a 16 by 8 image with 3 components takes 384 bytes.
    return encodeJpeg(layout, ramp(size_t(width) * height * components, 7));
}

// The arguments after the size are components, progressive, arithmetic and restart interval. The 9
// by 7 and 17 by 9 images are not multiples of the 8-pixel block, so their edge blocks are only
// partly covered.
void jpegSeeds() {
    save("fuzz_jpeg", "baseline.jpg", jpeg(16, 8, 3, false, false, 0));
    save("fuzz_jpeg", "grey.jpg", jpeg(9, 7, 1, false, false, 0));
    save("fuzz_jpeg", "progressive.jpg", jpeg(17, 9, 3, true, false, 0));
    save("fuzz_jpeg", "arithmetic.jpg", jpeg(8, 8, 3, false, true, 0));
    save("fuzz_jpeg", "restarts.jpg", jpeg(32, 16, 3, false, false, 1));
    save("fuzz_jpeg", "cmyk.jpg", jpeg(8, 8, 4, false, false, 0));
}

// One PNG of each colour type, a low and a high depth, an interlaced one and
// one with tRNS; small, so that mutations reach the chunks quickly.
void pngSeeds() {
    struct Seed {
        const char* name;
        int colourType, bitDepth;
        bool interlaced;
        Bytes trns;
    };
    // The meaning of the tRNS bytes depends on the colour type. For grey they are one 16-bit
    // sample, high byte first, so {0, 9} makes the value 9 transparent. For a palette they are one
    // alpha per entry, so {0, 80} covers the first two entries and the rest stay opaque.
    const Seed seeds[] = {{"grey1.png", 0, 1, false, {}},
                          {"grey16-trns.png", 0, 16, false, {0, 9}},
                          {"palette4-trns.png", 3, 4, false, {0, 80}},
                          {"rgb8.png", 2, 8, false, {}},
                          {"rgb16-interlaced.png", 2, 16, true, {}},
                          {"grey-alpha8.png", 4, 8, false, {}},
                          {"rgba8-interlaced.png", 6, 8, true, {}}};
    for (const Seed& s : seeds) {
        PngLayout layout;
        // With 9 by 5 pixels, each of the seven Adam7 passes has at least one pixel, and rows of
        // 1-bit or 4-bit samples end inside a byte.
        layout.width = 9;
        layout.height = 5;
        layout.colourType = s.colourType;
        layout.bitDepth = s.bitDepth;
        layout.interlaced = s.interlaced;
        layout.trns = s.trns;
        // Only the palette uses this: a depth of 4 gives 16 entries, and so 48 bytes of colours.
        const int entries = 1 << (s.bitDepth < 8 ? s.bitDepth : 8);
        if (s.colourType == 3) layout.palette = ramp(size_t(entries) * 3, 29);
        const size_t count = size_t(layout.width) * layout.height * pngChannels(s.colourType);
        // The remainder keeps each sample within its bit depth. At depth 4 the samples start 0, 7,
        // 14, 5, so each palette index stays below the 16 entries.
        for (size_t i = 0; i < count; ++i) layout.samples.push_back(uint16_t((i * 40503u) % (1u << s.bitDepth)));
        save("fuzz_png", s.name, makePng(layout));
    }
}

void aseSeeds() {
    save("fuzz_ase", "export-layout.ase", maxExportScene());
    // One triangle that takes many paths at once: an object inside a group, a sub-material list
    // that counts two but gives only number 1, a face normal, and a second set of texture vertices
    // in a mapping channel block.
    save("fuzz_ase", "triangle.ase",
         "*MATERIAL_LIST {\n\t*MATERIAL_COUNT 1\n\t*MATERIAL 0 {\n\t\t*MATERIAL_NAME \"m\"\n"
         "\t\t*MATERIAL_DIFFUSE 1 0.5 0.25\n\t\t*MAP_DIFFUSE {\n\t\t\t*BITMAP \"C:\\maps\\a.bmp\"\n\t\t}\n"
         "\t\t*NUMSUBMTLS 2\n\t\t*SUBMATERIAL 1 {\n\t\t\t*MAP_DIFFUSE {\n\t\t\t\t*BITMAP \"lm.tga\"\n\t\t\t}\n"
         "\t\t}\n\t}\n}\n"
         "*GROUP \"g\" {\n*GEOMOBJECT {\n\t*NODE_NAME \"t\"\n\t*NODE_TM {\n\t\t*TM_ROW0 1 0 0\n\t\t*TM_ROW1 0 1 0\n"
         "\t\t*TM_ROW2 0 0 1\n\t}\n\t*MESH {\n\t\t*MESH_NUMVERTEX 3\n\t\t*MESH_NUMFACES 1\n"
         "\t\t*MESH_VERTEX_LIST {\n\t\t\t*MESH_VERTEX 0\t0\t0\t0\n\t\t\t*MESH_VERTEX 1\t3\t0\t0\n"
         "\t\t\t*MESH_VERTEX 2\t0\t3\t0\n\t\t}\n\t\t*MESH_FACE_LIST {\n\t\t\t*MESH_FACE 0: A: 0 B: 1 C: 2\n\t\t}\n"
         "\t\t*MESH_NUMTVERTEX 1\n\t\t*MESH_TVERTLIST {\n\t\t\t*MESH_TVERT 0\t0.5\t0.5\t0\n\t\t}\n"
         "\t\t*MESH_TFACELIST {\n\t\t\t*MESH_TFACE 0\t0\t0\t0\n\t\t}\n"
         "\t\t*MESH_NORMALS {\n\t\t\t*MESH_FACENORMAL 0\t0\t0\t1\n\t\t\t*MESH_VERTEXNORMAL 0\t0\t0\t1\n\t\t}\n"
         "\t\t*MESH_MAPPINGCHANNEL 3 {\n\t\t\t*MESH_NUMTVERTEX 1\n\t\t\t*MESH_TVERTLIST {\n"
         "\t\t\t\t*MESH_TVERT 0\t0\t0\t0\n\t\t\t}\n\t\t\t*MESH_TFACELIST {\n\t\t\t\t*MESH_TFACE 0\t0\t0\t0\n"
         "\t\t\t}\n\t\t}\n\t}\n\t*MATERIAL_REF 0\n}\n}\n");
    // Blocks nested in one another, then an object with neither name nor mesh.
    save("fuzz_ase", "nested.ase", "*SCENE {\n\t*A {\n\t\t*B { }\n\t}\n}\n*GEOMOBJECT {\n}\n");
}

void configSeeds() {
    // Each line tries another form: a number with a blank inside and text after it, an upper-case
    // key, a CRLF line end, a word where a number belongs, a line without an equals sign and one
    // with nothing else.
    save("fuzz_config", "all-keys.txt",
         "width = 1 024 / blank inside\nHEIGHT=768\ncolorbit=32\r\nfullscreen = maybe\nlanguage=1\n"
         "filterForTexture = 3\nno equals sign\n==\n");
}

void fitSeeds() {
    // Packs the fields in the order fuzz_fit.cpp unpacks them; a change to one layout must be made
    // in the other too.
    auto header = [](int w, int h, int bpp, int max, int bgr) {
        Bytes b;
        put16(b, unsigned(w));
        put16(b, unsigned(h));
        // Stored less one, because the target takes 1 + byte % 4.
        b.push_back(uint8_t(bpp - 1));
        put16(b, unsigned(max));
        b.push_back(uint8_t(bgr));
        // At most 256 bytes of pixels are stored, since the target repeats them to fill the image.
        // The 100 by 64 seed would otherwise need 19200.
        const Bytes pixels = ramp(size_t(w) * h * bpp > 256 ? 256 : size_t(w) * h * bpp);
        b.insert(b.end(), pixels.begin(), pixels.end());
        return b;
    };
    // Only the width is stretched, from 100 to 128; the limit of 1024 plays no part.
    save("fuzz_fit", "stretch.bin", header(100, 64, 3, 1024, 0));
    save("fuzz_fit", "halve-both.bin", header(64, 32, 4, 16, 1));
    // The height of 64 exceeds the limit of 16, while the width of 8 does not.
    save("fuzz_fit", "halve-height.bin", header(8, 64, 1, 16, 0));
    save("fuzz_fit", "untouched.bin", header(16, 8, 3, 16, 0));
    // Both steps in one: 3 by 5 stretches to 4 by 8, and both sides are then above a limit that is
    // itself no power of two.
    save("fuzz_fit", "odd-limit.bin", header(3, 5, 2, 3, 0));
}

// OBJ and MTL: forms written by hand, and the room Blender wrote for the tests.
void objSeeds(const fs::path& repository) {
    // Negative indices count back from the latest entry: with four vertices read, -4 is the first.
    // The backslash joins two lines into one face of four corners.
    save("fuzz_obj", "forms.obj",
         "# every face form\nmtllib a.mtl b.mtl\no A\nv 0 0 0\nv 1 0 0 1\nv 1 1 0 0.5 0.5 0.5\nv 0 1 0\nvt 0 0\n"
         "vt 1 0 0\nvn 0 0 1\ns 1\nusemtl m\nf 1 2 3\nf 1/1 2/2 3/1\nf 1//1 3//1 4//1\n"
         "f -4/-2/-1 -3/-1/-1 -2/-2/-1 -1/-1/-1\n"
         "g B\r\nusemtl n\r\n\tf 1 2 \\\n 3 4\nl 1 2\np 1\nvp 0.5\n");
    // Vertex 7 repeats the position of vertex 1, so the second face closes on itself both by
    // position and by index. The last two faces repeat corners until no area is left.
    save("fuzz_obj", "concave.obj",
         "v 0 0 0\nv 2 0 0\nv 2 0 -1\nv 1 0 -1\nv 1 0 -3\nv 0 0 -3\nv 0 0 0\nf 1 2 3 4 5 6\n"
         "f 1 2 3 4 5 6 7 1\n"
         "f 1 1 1 1\nf 1 2 1 2 1\n");
    // The options before the first file name take different numbers of values, so the name is
    // found only if each option's values are counted rightly. tiles.png is the file the MTL target
    // places beside its scene.
    save("fuzz_mtl", "options.mtl",
         "newmtl m\nKd 0.5 0.25 1\nKe 0.1\nd -halo 0.5\nTr 0.25\n"
         "map_Kd -s 2 2 1 -o 0.5 0.5 -clamp on -bm 0.2 -mm 0 1 -blendu off tiles.png\nmap_Ke glow.png\n"
         "bump -bm 1 n.png\nnewmtl n\r\nKd spectral a.rfl\nmap_Kd \\\n tiles.png\n");
    const struct {
        const char* file;
        const char* target;
    } fixtures[] = {{"room.obj", "fuzz_obj"}, {"room.mtl", "fuzz_mtl"}};
    // Passed to copy_file so that a missing fixture is skipped instead of throwing and ending the
    // run.
    std::error_code ignored;
    for (const auto& f : fixtures) {
        fs::create_directories(out / f.target);
        fs::copy_file(repository / "tests/scenefile/fixtures/blender_room" / f.file,
                      out / f.target / (std::string("blender-") + f.file), fs::copy_options::overwrite_existing,
                      ignored);
    }
}

// Shipped files of the right kind, as they are.
void shippedSeeds(const fs::path& repository) {
    const struct {
        const char* extension;
        const char* target;
    } kinds[] = {{".bmp", "fuzz_bmp"},
                 {".tga", "fuzz_tga"},
                 {".jpg", "fuzz_jpeg"},
                 {".png", "fuzz_png"},
                 {".txt", "fuzz_config"}};
    std::error_code ignored;
    // The error code makes a missing data folder an empty walk, so the loop is simply not entered.
    for (const auto& entry : fs::recursive_directory_iterator(repository / "data", ignored)) {
        if (!entry.is_regular_file() || entry.file_size() > kMaxShippedSeed) continue;
        for (const auto& kind : kinds) {
            // The match is exact, case included, so a file ending in .TGA is passed over. Every
            // small enough .txt goes to the configuration target, whatever it holds.
            if (entry.path().extension() == kind.extension) {
                fs::create_directories(out / kind.target);
                // The folders are dropped from the name, so of two shipped files with the same
                // name the one visited later stays.
                fs::copy_file(entry.path(), out / kind.target / ("shipped-" + entry.path().filename().string()),
                              fs::copy_options::overwrite_existing, ignored);
            }
        }
    }
    // The shipped scene is large: its head, cut at a line end, and its tail
    // carry every block kind it has.
    std::ifstream scene(repository / "data/027model/room.ase", std::ios::binary);
    // The inner parentheses are needed: without them the line would declare a function instead of
    // a string.
    const std::string text((std::istreambuf_iterator<char>(scene)), std::istreambuf_iterator<char>());
    if (text.empty()) return;
    // Searches backwards from byte 32768, so the head is at most 32769 bytes, its last newline
    // included.
    const size_t head = text.rfind('\n', kMaxShippedSeed / 2);
    if (head != std::string::npos) save("fuzz_ase", "shipped-room-head.ase", text.substr(0, head + 1));
    if (text.size() > kMaxShippedSeed / 2) {
        // Starts at the first object inside the last 32 KiB, so the tail does not open in the
        // middle of an object's block. The size test above keeps the subtraction from wrapping
        // below zero.
        const size_t tail = text.find("*GEOMOBJECT", text.size() - kMaxShippedSeed / 2);
        if (tail != std::string::npos) save("fuzz_ase", "shipped-room-tail.ase", text.substr(tail));
    }
}

// glTF: the Blender fixtures (the .gltf with its .bin as a data URI, since
// an input is one file), and small texts for the paths they do not take.
void gltfSeeds(const fs::path& repository) {
    const fs::path fixtures = repository / "tests/scenefile/fixtures";
    std::ifstream glb(fixtures / "blender_room.glb", std::ios::binary);
    save("fuzz_gltf", "blender-room.glb",
         Bytes((std::istreambuf_iterator<char>(glb)), std::istreambuf_iterator<char>()));
    std::ifstream text(fixtures / "blender_room.gltf", std::ios::binary);
    std::string json((std::istreambuf_iterator<char>(text)), std::istreambuf_iterator<char>());
    std::ifstream bin(fixtures / "blender_room.bin", std::ios::binary);
    const Bytes bytes((std::istreambuf_iterator<char>(bin)), std::istreambuf_iterator<char>());
    const std::string b64 = base64(bytes);
    // The quotes are part of the match, and 18 is its length: 16 characters of name and 2 quotes.
    // If the name is absent, no seed is written.
    const size_t at = json.find("\"blender_room.bin\"");
    if (at != std::string::npos) {
        json.replace(at, 18, "\"data:application/octet-stream;base64," + b64 + "\"");
        save("fuzz_gltf", "blender-room-data-uri.gltf", json);
    }
    // A strip and a fan over one sparse accessor, with a lightmap material.
    // Four positions (floats) and four 8-bit indices.
    const Bytes data = {0, 0, 0, 0, 0,   0,  0, 0, 0, 0, 0, 0, 0,   0,  128, 63, 0,   0,  0, 0, 0, 0, 0, 0, 0, 0,
                        0, 0, 0, 0, 128, 63, 0, 0, 0, 0, 0, 0, 128, 63, 0,   0,  128, 63, 0, 0, 0, 0, 0, 1, 2, 3};
    // The lengths in the JSON below depend on this array: 4 positions of 3 floats are 48 bytes,
    // and the 4 indices bring the buffer to 52.
    const std::string uri = base64(data);
    // Both nodes draw the same mesh. The parent mirrors y with a scale of -1 and the child, under
    // it, adds a matrix, so transforms of both forms are combined. The second texture coordinates
    // reuse the position bytes: 4 pairs of floats need 32 of the 48.
    save("fuzz_gltf", "strip-fan-sparse.gltf",
         "{\"asset\":{\"version\":\"2.0\"},\"scene\":0,\"scenes\":[{\"nodes\":[0]}],"
         "\"nodes\":[{\"mesh\":0,\"children\":[1],\"scale\":[1,-1,1]},{\"mesh\":0,\"matrix\":[1,0,0,0,0,1,0,0,0,0,1,0,"
         "1,2,3,1]}],"
         "\"meshes\":[{\"primitives\":[{\"attributes\":{\"POSITION\":0,\"TEXCOORD_1\":1},\"indices\":2,\"mode\":5,"
         "\"material\":0},{\"attributes\":{\"POSITION\":0},\"mode\":6}]}],"
         "\"materials\":[{\"extensions\":{\"MOZ_lightmap\":{\"index\":0,\"texCoord\":1}}}],"
         "\"textures\":[{\"source\":0}],\"images\":[{\"uri\":\"light.png\"}],"
         "\"buffers\":[{\"byteLength\":52,\"uri\":\"data:application/octet-stream;base64," +
             uri +
             "\"}],"
             "\"bufferViews\":[{\"buffer\":0,\"byteLength\":48},{\"buffer\":0,\"byteOffset\":48,\"byteLength\":4}],"
             "\"accessors\":[{\"bufferView\":0,\"componentType\":5126,\"type\":\"VEC3\",\"count\":4,\"byteOffset\":0,"
             "\"sparse\":{\"count\":1,\"indices\":{\"bufferView\":1,\"componentType\":5121},\"values\":{\"bufferView\":"
             "0}}},"
             "{\"bufferView\":0,\"componentType\":5126,\"type\":\"VEC2\",\"count\":4},"
             "{\"bufferView\":1,\"componentType\":5121,\"type\":\"SCALAR\",\"count\":4}]}");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: fuzz_seeds REPOSITORY OUTPUT\n");
        return 1;
    }
    // Has to come before the seed functions, which read it. Nothing clears the folder, so seeds
    // from earlier runs under other names remain.
    out = argv[2];
    bmpSeeds();
    tgaSeeds();
    jpegSeeds();
    pngSeeds();
    aseSeeds();
    configSeeds();
    fitSeeds();
    objSeeds(argv[1]);
    shippedSeeds(argv[1]);
    gltfSeeds(argv[1]);
    return 0;
}
