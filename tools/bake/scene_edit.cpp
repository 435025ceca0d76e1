/*
 * Builds the output scene's text by keeping the input's lines and applying edits keyed by line
 * index, and pairs file names with the pictures that text refers to. write() gathers new blocks,
 * replaced lines and dropped lines while it walks the baked objects, then emits everything in one
 * pass, so the indices taken from the input stay valid throughout. One test for what counts as
 * baked and one set of name builders serve the scene text and the file lists alike, which keeps
 * the two in agreement. Colours of the plain base textures are recorded while materials are
 * written, so baseFiles() has something to return only after write().
 */
#include "scene_edit.h"

#include <cstdarg>
#include <cstdio>

#include "model/model.h"
#include "tvert_table.h"

namespace bake {

namespace {

// The format's texture faces index with 16 bits.
constexpr size_t kMaxTexVerts = 65536;
// Side of the single-colour base textures.
constexpr int kPlainSide = 8;

// Output past 511 characters is cut, so only numbers and fixed keywords go through here; object
// and file names are joined with + instead.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* fmt, ...) {
    char buf[512];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    return buf;
}

// A line of nothing but blanks comes back whole, because substr then gets npos as its length.
std::string indentOf(const std::string& line) { return line.substr(0, line.find_first_not_of(" \t")); }

bool hasBaseCoordinates(const Mesh& m) { return m.tverts0 && m.tfaces0; }

}  // namespace

// Names are written between double quotes, so a quote inside one would end it early; it becomes an
// apostrophe. The limit of 127 counts bytes and applies after the caller has added a suffix, so a
// long object name can lose part of that suffix.
std::string nameCut(std::string s) {
    if (s.size() > 127) s.resize(127);
    for (char& c : s)
        if (c == '"') c = '\'';
    return s;
}

// Recognises a material by the two names material() gives it, passed through the same nameCut() so
// that shortened or requoted names still match. A reference outside the material list gives false.
bool lightmapOfOurs(const Model& model, const GeomObject& object) {
    if (object.materialRef < 0 || object.materialRef >= static_cast<int>(model.materials.size())) return false;
    const Material& m = model.materials[object.materialRef];
    return m.subMaterialCount == 2 && m.subMaterials && m.name == nameCut(object.name + std::string(kLitSuffix)) &&
           m.subMaterials[1].name == nameCut(object.name + std::string(kMadeLightmapSuffix));
}

// Everything but the stem is held by reference, so the arguments must outlive this object. Charts
// and atlases are looked up by the object's index in the Model.
SceneEdit::SceneEdit(const SceneText& text, const Model& model, const lightbake::BakeScene& scene,
                     const std::vector<ObjectCharts>& charts, const std::vector<lightbake::Atlas>& atlases,
                     std::string stem)
    : text_(text), model_(model), scene_(scene), charts_(charts), atlases_(atlases), stem_(std::move(stem)) {}

// The size test must come first, as it guards the last lookup; charts_ has no test of its own and
// needs an entry for each object that passes. A negative mesh end means the text scan found no
// mesh block to insert into.
bool SceneEdit::baked(size_t object) const {
    return object < text_.objects.size() && !charts_[object].faces.empty() && text_.objects[object].mesh.end >= 0;
}

// The object's index rather than its name keeps these distinct when two objects are called the
// same: stem "room" and object 3 give room_lm3.bmp.
std::string SceneEdit::lightmapName(size_t object) const { return stem_ + "_lm" + std::to_string(object) + ".bmp"; }

// Named after the material's index, so objects that share an untextured material share one file:
// stem "room" and material 2 give room_base2.bmp. Without a valid material the name is
// room_base_plain.bmp.
std::string SceneEdit::plainBaseName(size_t object) const {
    const GeomObject& o = model_.objects[object];
    const Material* base = baseMaterial(model_, o);
    if (base && base->textureIndex >= 0) return "";
    const bool valid = o.materialRef >= 0 && o.materialRef < static_cast<int>(text_.materials.size()) &&
                       o.materialRef < static_cast<int>(model_.materials.size());
    return stem_ + "_base" + (valid ? std::to_string(o.materialRef) : std::string("_plain")) + ".bmp";
}

std::set<std::string> SceneEdit::ownFiles() const {
    std::set<std::string> files;
    for (size_t i = 0; i < model_.objects.size(); ++i) {
        if (!baked(i)) continue;
        files.insert(lightmapName(i));
        const std::string plain = plainBaseName(i);
        if (!plain.empty()) files.insert(plain);
    }
    return files;
}

// Replaces what an earlier call set. The padding with 0 lets later code index dropped_ by any line
// of the input.
void SceneEdit::editLines(const std::map<int, std::string>& replaced, const std::vector<char>& dropped) {
    edits_ = replaced;
    dropped_ = dropped;
    dropped_.resize(text_.lines.size(), 0);
}

// Returns the text of one new material, numbered by its place in the list. Not const: it also
// advances the map counter and records the colour of a plain base in plainBases_.
std::string SceneEdit::material(size_t object, int number) {
    const std::string& nl = text_.lineEnd;
    const GeomObject& o = model_.objects[object];
    // The index must fit both lists, because the values come from the Model and the copied lines
    // from the text.
    const bool valid = o.materialRef >= 0 && o.materialRef < static_cast<int>(text_.materials.size()) &&
                       o.materialRef < static_cast<int>(model_.materials.size());
    const Material* top = valid ? &model_.materials[o.materialRef] : nullptr;
    const Material* base = baseMaterial(model_, o);
    std::string s;
    auto line = [&](int indent, const std::string& t) { s += std::string(static_cast<size_t>(indent), '\t') + t + nl; };
    // The fourth component tells whether the colour was set. An ambient colour whose fourth
    // component is 0 is written as 0.6000 three times.
    auto colour = [&](const char* key, const float* c, float fallback) {
        if (c && c[3] > 0.0f)
            line(2, format("%s %.4f\t%.4f\t%.4f", key, c[0], c[1], c[2]));
        else
            line(2, format("%s %.4f\t%.4f\t%.4f", key, fallback, fallback, fallback));
    };
    // The counter runs on across objects, so the blocks of one write() all get different map
    // numbers.
    auto mapBlock = [&](int indent, const std::string& bitmap) {
        line(indent, "*MAP_DIFFUSE {");
        line(indent + 1, format("*MAP_NAME \"Map #%d\"", mapNumber_++));
        line(indent + 1, "*MAP_CLASS \"Bitmap\"");
        line(indent + 1, "*MAP_SUBNO 1");
        line(indent + 1, "*MAP_AMOUNT 1.0000");
        line(indent + 1, "*BITMAP \"" + bitmap + "\"");
        line(indent + 1, "*MAP_TYPE Screen");
        line(indent, "}");
    };
    const float selfIllum = base ? base->selfIllum : 0.0f;
    line(1, format("*MATERIAL %d {", number));
    line(2, "*MATERIAL_NAME \"" + nameCut(o.name + std::string(kLitSuffix)) + "\"");
    line(2, "*MATERIAL_CLASS \"Multi/Sub-Object\"");
    colour("*MATERIAL_AMBIENT", top ? top->ambient : nullptr, 0.6f);
    colour("*MATERIAL_DIFFUSE", top ? top->diffuse : nullptr, 1.0f);
    colour("*MATERIAL_SPECULAR", top ? top->specular : nullptr, 0.0f);
    line(2, format("*MATERIAL_SHINE %.4f", top ? top->shine : 0.0f));
    line(2, format("*MATERIAL_SHINESTRENGTH %.4f", top ? top->shineStrength : 0.0f));
    line(2, format("*MATERIAL_TRANSPARENCY %.4f", top ? top->transparency : 0.0f));
    line(2, format("*MATERIAL_WIRESIZE %.4f", top ? top->wireSize : 1.0f));
    line(2, format("*MATERIAL_SELFILLUM %.4f", top ? top->selfIllum : 0.0f));
    line(2, "*NUMSUBMTLS 2");
    line(2, "*SUBMATERIAL 0 {");
    if (valid) {
        // The base material as the scene wrote it: its sub-material 0, or the
        // material itself without its sub-materials.
        const MaterialText& m = text_.materials[o.materialRef];
        Span body{m.block.begin, m.block.end};
        const auto first = m.subMaterials.find(0);
        if (first != m.subMaterials.end()) body = first->second;
        // The lines that open and close the block are skipped, as new ones are written around the
        // copy.
        for (int k = body.begin + 1; k < body.end; ++k) {
            bool inSub = k == m.numSubLine && body.begin == m.block.begin;
            for (const auto& [number, sub] : m.subMaterials)
                if (body.begin == m.block.begin && k >= sub.begin && k <= sub.end) inSub = true;
            if (inSub || dropped_[k]) continue;
            // The original material stays in the list, so its lines are written twice; the edits
            // have to be applied to this copy as well as in write().
            const auto edit = edits_.find(k);
            s += (edit != edits_.end() ? edit->second : text_.lines[k]) + nl;
        }
    } else {
        line(3, "*MATERIAL_NAME \"" + nameCut(o.name + std::string(" base")) + "\"");
        line(3, "*MATERIAL_CLASS \"Standard\"");
        line(3, "*MATERIAL_DIFFUSE 1.0000\t1.0000\t1.0000");
    }
    // The same condition under which plainBaseName() returns a name, so file is not empty here.
    // The colour is white unless the base has a diffuse colour set.
    if (!base || base->textureIndex < 0) {
        const std::string file = plainBaseName(object);
        Vec3 c{1, 1, 1};
        if (base && base->diffuse[3] > 0.0f) c = {base->diffuse[0], base->diffuse[1], base->diffuse[2]};
        plainBases_[file] = c;
        mapBlock(3, file);
    }
    line(2, "}");
    line(2, "*SUBMATERIAL 1 {");
    // Made charts are named so that a rebake knows them for its own and makes
    // them afresh; the scene's own coordinates stay the scene's.
    const char* lightmapSuffix = charts_[object].madeHere ? kMadeLightmapSuffix : kGivenLightmapSuffix;
    line(3, "*MATERIAL_NAME \"" + nameCut(o.name + std::string(lightmapSuffix)) + "\"");
    line(3, "*MATERIAL_CLASS \"Standard\"");
    line(3, "*MATERIAL_DIFFUSE 1.0000\t1.0000\t1.0000");
    line(3, format("*MATERIAL_SELFILLUM %.4f", selfIllum));
    mapBlock(3, lightmapName(object));
    line(2, "}");
    line(1, "}");
    return s;
}

// Appends either a whole channel 3 block or, with lightmap false, base coordinates directly at
// mesh level. Those all lie at (0.5, 0.5), which is enough for a texture of a single colour. On
// failure the block is left untouched, since the size test precedes the first append.
bool SceneEdit::channel(size_t object, bool lightmap, std::string& block, std::string& error) const {
    const std::string& nl = text_.lineEnd;
    const ObjectCharts& c = charts_[object];
    const lightbake::Atlas& atlas = atlases_[object];
    lightbake::TexVertTable table;
    std::vector<std::array<int, 3>> faces;
    for (const CornerPlace& place : c.faces) {
        std::array<int, 3> f{};
        for (int k = 0; k < 3; ++k) {
            V2 t{0.5f, 0.5f};
            if (lightmap && place.patch >= 0) {
                const V2 lm = scene_.patches[place.patch].verts[place.vertex[k]].lm;
                // Scales atlas units to the 0 to 1 range: (32, 16) in an atlas of 128 by 64
                // becomes (0.25, 0.25).
                t = {lm.x / static_cast<float>(atlas.width), lm.y / static_cast<float>(atlas.height)};
            } else if (lightmap) {
                // A face of no area: any texel of the chart space serves.
                t = {0.5f / static_cast<float>(atlas.width), 0.5f / static_cast<float>(atlas.height)};
            }
            f[k] = table.add(t);
        }
        faces.push_back(f);
    }
    // Exactly 65536 still passes, as the highest index is then 65535.
    if (table.verts.size() > kMaxTexVerts) {
        error = std::string("object \"") + model_.objects[object].name + "\" needs " +
                std::to_string(table.verts.size()) + " lightmap coordinates, over the format's 65536";
        return false;
    }
    const std::string in = lightmap ? "\t\t\t" : "\t\t";
    if (lightmap) block += "\t\t*MESH_MAPPINGCHANNEL 3 {" + nl;
    block += in + format("*MESH_NUMTVERTEX %zu", table.verts.size()) + nl;
    block += in + "*MESH_TVERTLIST {" + nl;
    for (size_t i = 0; i < table.verts.size(); ++i)
        block += in + format("\t*MESH_TVERT %zu\t%.6f\t%.6f\t0.0000", i, table.verts[i].x, table.verts[i].y) + nl;
    block += in + "}" + nl;
    block += in + format("*MESH_NUMTVFACES %zu", faces.size()) + nl;
    block += in + "*MESH_TFACELIST {" + nl;
    for (size_t i = 0; i < faces.size(); ++i)
        block += in + format("\t*MESH_TFACE %zu\t%d\t%d\t%d", i, faces[i][0], faces[i][1], faces[i][2]) + nl;
    block += in + "}" + nl;
    if (lightmap) block += "\t\t}" + nl;
    return true;
}

// When this returns false, out keeps its former content, because it is cleared only after every
// object has succeeded. The edits are collected in local copies, leaving edits_ as editLines() set
// it.
bool SceneEdit::write(std::string& out, std::string& error) {
    const std::string& nl = text_.lineEnd;
    std::map<int, std::string> before, replaced = edits_;
    std::vector<char> dropped = dropped_;
    dropped.resize(text_.lines.size(), 0);
    // material() indexes dropped_ by line, and the vector is still empty if editLines() was not
    // called.
    dropped_.resize(text_.lines.size(), 0);
    std::string materials;
    // New materials follow the existing ones, so old references keep their meaning. With 5 in the
    // scene and two baked objects, they become 5 and 6 and the count is written as 7.
    int next = static_cast<int>(text_.materials.size());
    for (size_t i = 0; i < model_.objects.size(); ++i) {
        if (!baked(i)) continue;
        const ObjectText& ot = text_.objects[i];
        const int number = next++;
        materials += material(i, number);
        // An object without a reference line gets one just ahead of the line that closes its
        // block.
        if (ot.materialRefLine >= 0)
            replaced[ot.materialRefLine] =
                indentOf(text_.lines[ot.materialRefLine]) + format("*MATERIAL_REF %d", number);
        else
            before[ot.block.end] += format("\t*MATERIAL_REF %d", number) + nl;
        std::string mesh;
        // In the remaining case the scene's own channel 3 is carried over unchanged. Dropping the
        // old block first avoids two channel 3 blocks in one mesh.
        if (charts_[i].madeHere || scene_.objects[i].emissive) {
            if (ot.channel3.begin >= 0)
                for (int k = ot.channel3.begin; k <= ot.channel3.end; ++k) dropped[k] = 1;
            if (!channel(i, true, mesh, error)) return false;
        }
        if (!hasBaseCoordinates(model_.objects[i].mesh) && !channel(i, false, mesh, error)) return false;
        before[ot.mesh.end] += mesh;
    }
    const std::string count = format("*MATERIAL_COUNT %d", next);
    if (text_.materialList.begin >= 0) {
        if (text_.materialCountLine >= 0)
            replaced[text_.materialCountLine] = indentOf(text_.lines[text_.materialCountLine]) + count;
        before[text_.materialList.end] += materials;
    } else if (!materials.empty()) {
        // A scene without a material list gets one ahead of the first object's top-level block, so
        // it does not land inside a group that holds the object.
        const int at = text_.objects.empty() ? static_cast<int>(text_.lines.size()) : text_.objects[0].topLevelBegin;
        before[at] += "*MATERIAL_LIST {" + nl + "\t" + count + nl + materials + "}" + nl;
    }
    out.clear();
    // Runs one step past the last line so that text can be inserted at the very end. Insertions
    // come before the dropped test, so they survive even where the line itself is left out.
    for (size_t k = 0; k <= text_.lines.size(); ++k) {
        const auto b = before.find(static_cast<int>(k));
        if (b != before.end()) out += b->second;
        if (k == text_.lines.size() || dropped[k]) continue;
        const auto r = replaced.find(static_cast<int>(k));
        out += (r != replaced.end() ? r->second : text_.lines[k]) + nl;
    }
    return true;
}

// Expects one picture per object index, including a slot for objects that are not baked.
std::vector<std::pair<std::string, lightbake::Picture>> SceneEdit::lightmapFiles(
    const std::vector<lightbake::Picture>& lightmaps) const {
    std::vector<std::pair<std::string, lightbake::Picture>> files;
    for (size_t i = 0; i < model_.objects.size(); ++i)
        if (baked(i)) files.push_back({lightmapName(i), lightmaps[i]});
    return files;
}

std::vector<std::pair<std::string, lightbake::Picture>> SceneEdit::baseFiles() const {
    std::vector<std::pair<std::string, lightbake::Picture>> files;
    for (const auto& [file, c] : plainBases_) {
        lightbake::Picture pic(kPlainSide, kPlainSide);
        // Clamped before scaling so that the cast to a byte cannot wrap: 1.5 becomes 1 and then
        // 255, while 0.5 gives 127.5 and rounds to 128.
        const Vec3 clamped{std::clamp(c.x, 0.0f, 1.0f), std::clamp(c.y, 0.0f, 1.0f), std::clamp(c.z, 0.0f, 1.0f)};
        for (size_t i = 0; i < pic.rgb.size(); i += 3) {
            pic.rgb[i] = static_cast<uint8_t>(std::lround(clamped.x * 255.0f));
            pic.rgb[i + 1] = static_cast<uint8_t>(std::lround(clamped.y * 255.0f));
            pic.rgb[i + 2] = static_cast<uint8_t>(std::lround(clamped.z * 255.0f));
        }
        files.push_back({file, pic});
    }
    return files;
}

}  // namespace bake
