// Material libraries: newmtl, Kd, Ke, d, Tr and map_Kd with its options.
// Everything else (Ka, Ks, Ns, Ni, illum, the other maps, bump, ...) is
// passed over: the Model's materials have no place the program would use it.
#include <string_view>

#include "scenefile/obj_local.h"

namespace scenefile {
namespace obj {

namespace {

// Reads one library file, appending its materials to the shared MtlLibraries in file order. The
// first malformed statement ends the reading, and materials appended before it stay there.
class MtlReader {
public:
    MtlReader(const std::string& path, MtlLibraries& libraries) : path_(path), libraries_(libraries) {
        const size_t slash = path.find_last_of('/');
        // Keeps the trailing slash: "maps/a.mtl" gives "maps/", and "a.mtl" gives an empty
        // directory. Each material carries it to findTextureFile.
        directory_ = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    }

    bool open() { return lines_.open(path_.c_str()); }
    bool read();
    const std::string& error() const { return error_; }

private:
    bool statement(const char* p, const char* end);
    bool colour(const char* p, const char* end, float* rgb, const char* what);
    bool number(const char* p, const char* end, float& value, const char* what);
    bool diffuseMap(const char* p, const char* end, MtlMaterial& m);
    // Up to `most` numbers after an option; how many there were.
    int optionNumbers(const char*& p, const char* end, float* out, int most);

    bool fail(const std::string& reason) {
        // For a statement continued with backslashes, this is the number of its first physical
        // line.
        error_ = placed(path_, lines_.line(), reason);
        return false;
    }

    std::string path_;
    std::string directory_;
    // Held by reference, so it must outlive the reader.
    MtlLibraries& libraries_;
    LineReader lines_;
    // Starts false for each file. Without it, a statement before this file's first newmtl would
    // change the last material of a library read earlier.
    bool inMaterial_ = false;
    std::string error_;
};

bool MtlReader::read() {
    const char* begin;
    const char* end;
    while (lines_.next(begin, end))
        if (!statement(begin, end)) return false;
    // next() gives false both at the end of the file and on a read error; only failed() tells them
    // apart, so a truncated read is not taken for a complete one.
    if (lines_.failed()) return fail("the file could not be read to its end");
    return true;
}

// False means a malformed value in a statement that is used, with error_ set. Unknown keywords
// give true, so the reading goes on.
bool MtlReader::statement(const char* p, const char* end) {
    p = skipBlanks(p);
    if (*p == '#' || *p == '\n') return true;
    const char* after = wordEnd(p);
    const std::string_view word(p, static_cast<size_t>(after - p));
    if (word == "newmtl") {
        MtlMaterial m;
        m.name = restOfLine(after, end);
        m.directory = directory_;
        // A repeated name is appended again; buildMaterials picks the first of them.
        libraries_.materials.push_back(m);
        inMaterial_ = true;
        return true;
    }
    if (!inMaterial_) return true;  // nothing to apply it to
    MtlMaterial& m = libraries_.materials.back();
    if (word == "Kd") {
        // Keeps addMaterial from putting white in place of this colour when the material has a
        // texture.
        m.diffuseGiven = true;
        return colour(after, end, m.diffuse, "Kd");
    }
    if (word == "Ke") return colour(after, end, m.emission, "Ke");
    if (word == "d") {
        const char* q = skipBlanks(after);
        // The flag is stepped over and its number read as plain alpha: "d -halo 0.4" gives 0.4.
        if (std::string_view(q, size_t(wordEnd(q) - q)) == "-halo") q = wordEnd(q);
        return number(q, end, m.alpha, "d");
    }
    if (word == "Tr") {
        float transparency = 0.0f;
        if (!number(after, end, transparency, "Tr")) return false;
        // Tr and d write the same field, so the later one in the material counts: "Tr 0.25" after
        // "d 1" leaves 0.75.
        m.alpha = 1.0f - transparency;
        return true;
    }
    if (word == "map_Kd") return diffuseMap(after, end, m);
    return true;
}

bool MtlReader::number(const char* p, const char* end, float& value, const char* what) {
    const char* next;
    switch (parseFloat(p, end, value, next)) {
        case NumberResult::Ok: return true;
        case NumberResult::Missing: return fail(std::string(what) + " without a value");
        case NumberResult::NotANumber: return fail("\"" + wordAt(p, end) + "\" is not a number");
        case NumberResult::NotFinite: return fail(std::string(what) + " with a value that is not a finite number");
    }
    return true;
}

bool MtlReader::colour(const char* p, const char* end, float* rgb, const char* what) {
    const char* q = skipBlanks(p);
    const std::string_view first(q, size_t(wordEnd(q) - q));
    // Spectral curves and CIE XYZ have no RGB meaning here: the default stays.
    if (first == "spectral" || first == "xyz") return true;
    // Gathered here first, so a line that fails partway leaves rgb as it was.
    float c[3];
    for (int i = 0; i < 3; ++i) {
        const char* next;
        switch (parseFloat(p, end, c[i], next)) {
            case NumberResult::Ok: p = next; continue;
            case NumberResult::Missing:
                if (i == 0) return fail(std::string(what) + " without a value");
                // One number is grey; two are not a colour.
                if (i == 1) {
                    c[1] = c[2] = c[0];
                    // Ends the loop, since the continue belongs to the for and not the switch: "Ke
                    // 0.5" comes out as 0.5 0.5 0.5.
                    i = 3;
                    continue;
                }
                return fail(std::string(what) + " needs 1 or 3 numbers, found 2");
            case NumberResult::NotANumber: return fail("\"" + wordAt(p, end) + "\" is not a number");
            case NumberResult::NotFinite: return fail(std::string(what) + " with a value that is not a finite number");
        }
    }
    rgb[0] = c[0], rgb[1] = c[1], rgb[2] = c[2];
    return true;
}

// Stops before the first word that is not wholly a number and leaves p there, so in "-s 2 2
// wood.png" the file name remains for the caller.
int MtlReader::optionNumbers(const char*& p, const char* end, float* out, int most) {
    int count = 0;
    while (count < most) {
        float value;
        const char* next;
        if (parseFloat(p, end, value, next) != NumberResult::Ok) break;
        out[count++] = value;
        p = next;
    }
    return count;
}

bool MtlReader::diffuseMap(const char* p, const char* end, MtlMaterial& m) {
    // Options end at the first word without a leading '-'; the file name starts there.
    for (p = skipBlanks(p); *p == '-'; p = skipBlanks(p)) {
        const char* e = wordEnd(p);
        const std::string_view option(p, size_t(e - p));
        p = skipBlanks(e);
        float values[3] = {0, 0, 0};
        if (option == "-s" || option == "-o") {
            const bool scale = option == "-s";
            // Up to three numbers are taken though only two are used; a third left behind would
            // become part of the file name.
            const int n = optionNumbers(p, end, values, 3);
            if (n == 0) return fail("map_Kd " + std::string(option) + " without a number");
            float* target = scale ? m.mapScale : m.mapOffset;
            target[0] = values[0];
            // A single number sets u alone, and v takes the neutral value: "-s 2" scales by 2 and
            // 1, "-o 0.5" moves by 0.5 and 0.
            target[1] = n >= 2 ? values[1] : (scale ? 1.0f : 0.0f);
        } else if (option == "-t") {
            optionNumbers(p, end, values, 3);  // turbulence: not drawn
        } else if (option == "-mm") {
            optionNumbers(p, end, values, 2);
        } else if (option == "-clamp") {
            const char* w = wordEnd(p);
            m.mapClamp = std::string_view(p, size_t(w - p)) == "on";
            p = skipBlanks(w);
        } else if (option == "-blendu" || option == "-blendv" || option == "-bm" || option == "-boost" ||
                   option == "-cc" || option == "-imfchan" || option == "-texres" || option == "-type") {
            p = skipBlanks(wordEnd(p));  // one argument each
        }
        // An option this reader does not know is passed over alone.
    }
    // The name runs to the end of the line, so blanks inside it are kept, as in "old wood.png".
    const std::string name = restOfLine(p, end);
    if (name.empty()) return fail("map_Kd without a file name");
    m.diffuseMap = name;
    return true;
}

}  // namespace

// A file that cannot be opened is no error here: the result is true with found false, and the
// caller decides what that means. False comes only from a file that was opened and then failed,
// with error set.
bool readMtlFile(const std::string& path, MtlLibraries& libraries, bool& found, std::string& error) {
    found = false;
    for (const std::string& done : libraries.read) {
        if (done == path) {
            // A library named twice counts as found, but its materials are not appended again.
            // Paths are compared as plain strings.
            found = true;
            return true;
        }
    }
    MtlReader reader(path, libraries);
    if (!reader.open()) return true;
    found = true;
    libraries.read.push_back(path);
    if (reader.read()) return true;
    error = reader.error();
    return false;
}

}  // namespace obj
}  // namespace scenefile
