#include "scene_text.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>

namespace bake {

namespace {

// As the program's reader tests the NUL-terminated line: a NUL hides what
// follows it from the brace tests.
size_t visibleEnd(const std::string& l) { return std::min(l.find('\0'), l.size()); }
bool opens(const std::string& l) { return l.find('{') < visibleEnd(l); }
bool closes(const std::string& l) { return l.find('}') < visibleEnd(l); }

// The line without its leading tabs and spaces, as keywords are tested.
const char* text(const std::string& l) {
    const char* p = l.c_str();
    while (*p == ' ' || *p == '\t') ++p;
    return p;
}

// A prefix test, so a keyword passed without its trailing space also matches longer words. The
// space is what keeps "*MATERIAL " apart from "*MATERIAL_COUNT ".
bool is(const std::string& l, const char* keyword) {
    const char* p = text(l);
    for (; *keyword; ++keyword, ++p)
        if (*p != *keyword) return false;
    return true;
}

// What follows the keyword on the line.
const char* after(const std::string& l, const char* keyword) {
    // Steps over the keyword's length without comparing, so the line must already have passed `is`
    // with the same keyword. The result points into `l`.
    const char* p = text(l);
    for (; *keyword && *p; ++keyword) ++p;
    return p;
}

class Scanner {
public:
    Scanner(SceneText& scene, std::string& error) : s_(scene), L_(scene.lines), error_(error) {}

    bool run();

private:
    // The line that closes the block `open` opens (itself when it opens none).
    int blockEnd(int open);
    // Calls visit(line, end) for each line directly inside the block, `end`
    // being the close of the block the line opens (the line itself otherwise).
    bool children(Span block, const std::function<bool(int, int)>& visit);
    bool materialList(Span block);
    bool geomObject(Span block, int topLevel);

    SceneText& s_;
    const std::vector<std::string>& L_;
    std::string& error_;
};

// Braces count once per line, wherever they stand, and a line with both kinds counts as opening.
// For the lines `a {`, `b {`, `}`, `}`, depth goes 0, 1, 0 and the fourth line is returned.
int Scanner::blockEnd(int open) {
    if (!opens(L_[open])) return open;
    // Counted, not recursive: a hostile file may nest without end.
    long depth = 0;
    for (int j = open + 1; j < static_cast<int>(L_.size()); ++j) {
        if (opens(L_[j])) {
            ++depth;
        } else if (closes(L_[j])) {
            if (depth == 0) return j;
            --depth;
        }
    }
    error_ = "line " + std::to_string(open + 1) + ": the block opened here never closes";
    return -1;
}

bool Scanner::children(Span block, const std::function<bool(int, int)>& visit) {
    for (int j = block.begin + 1; j < block.end; ++j) {
        const int end = blockEnd(j);
        if (end < 0) return false;
        if (!visit(j, end)) return false;
        j = end;
    }
    return true;
}

bool Scanner::run() {
    for (int j = 0; j < static_cast<int>(L_.size()); ++j) {
        const int end = blockEnd(j);
        if (end < 0) return false;
        const Span block{j, end};
        const std::string& l = L_[j];
        bool ok = true;
        if (is(l, "*MATERIAL_LIST")) {
            ok = materialList(block);
        } else if (is(l, "*GEOMOBJECT")) {
            ok = geomObject(block, j);
        } else if (is(l, "*GROUP")) {
            // A group's objects count; a group inside a group is passed over whole.
            ok = children(block, [&](int c, int cend) {
                if (is(L_[c], "*GEOMOBJECT ")) return geomObject({c, cend}, j);
                return true;
            });
        }
        if (!ok) return false;
        j = end;
    }
    return true;
}

bool Scanner::materialList(Span block) {
    s_.materialList = block;
    return children(block, [&](int c, int cend) {
        if (is(L_[c], "*MATERIAL_COUNT ")) s_.materialCountLine = c;
        if (!is(L_[c], "*MATERIAL ")) return true;
        MaterialText m;
        m.block = {c, cend};
        for (int k = c; k <= cend; ++k)
            if (is(L_[k], "*BITMAP ")) m.bitmapLines.push_back(k);
        const bool ok = children(m.block, [&](int d, int dend) {
            if (is(L_[d], "*NUMSUBMTLS ")) {
                // A repeated count starts the sub-materials afresh, as the program's reader does.
                m.numSubLine = d;
                m.subMaterials.clear();
                m.subMaterialMaps.clear();
                m.subMaterialCount = std::max(0, std::atoi(after(L_[d], "*NUMSUBMTLS ")));
            } else if (is(L_[d], "*SUBMATERIAL ")) {
                const int k = std::atoi(after(L_[d], "*SUBMATERIAL "));
                if (k >= 0 && k < m.subMaterialCount) {
                    m.subMaterials[k] = {d, dend};
                    std::vector<Span>& maps = m.subMaterialMaps[k];
                    maps.clear();
                    return children({d, dend}, [&](int e, int eend) {
                        if (is(L_[e], "*MAP_DIFFUSE")) maps.push_back({e, eend});
                        return true;
                    });
                }
            }
            return true;
        });
        s_.materials.push_back(m);
        return ok;
    });
}

bool Scanner::geomObject(Span block, int topLevel) {
    ObjectText o;
    o.block = block;
    o.topLevelBegin = topLevel;
    const bool ok = children(block, [&](int c, int cend) {
        if (is(L_[c], "*MATERIAL_REF ")) o.materialRefLine = c;
        if (!is(L_[c], "*MESH ")) return true;
        o.mesh = {c, cend};
        return children(o.mesh, [&](int d, int dend) {
            if (is(L_[d], "*MESH_MAPPINGCHANNEL 3 ")) o.channel3 = {d, dend};
            return true;
        });
    });
    s_.objects.push_back(o);
    return ok;
}

}  // namespace

std::string quoted(const std::string& line) {
    const size_t a = line.find('"');
    if (a == std::string::npos) return "";
    const size_t b = line.find('"', a + 1);
    // Without a closing quote, the rest of the line is taken.
    return line.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1);
}

bool readSceneText(const std::string& path, SceneText& scene, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open the file";
        return false;
    }
    scene = SceneText{};
    std::string l;
    while (std::getline(in, l)) {
        // Binary mode keeps the `\r` on every platform, so it is cut here. Only the first line
        // sets lineEnd, while `lines` is still empty.
        if (!l.empty() && l.back() == '\r') {
            l.pop_back();
            if (scene.lines.empty()) scene.lineEnd = "\r\n";
        }
        scene.lines.push_back(l);
    }
    Scanner scanner(scene, error);
    return scanner.run();
}

}  // namespace bake
