/*
 * Cuts a scene file into a head and its top-level objects, then writes the head once and the
 * objects repeatedly, shifted in x and y, until enough faces are out. writeGrid depends on a
 * successful readSource, whose line lists, face counts and extents it uses. Copy 0 repeats the
 * stored lines; later copies get moved positions and numbered node names.
 */
#include "scene_grid.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace benchgen {

namespace {

// Gap between neighbouring copies, in file units: rooms never touch.
constexpr float kGap = 40.0f;

const char* afterBlanks(const char* s) {
    while (*s == ' ' || *s == '\t') ++s;
    return s;
}

bool startsWith(const char* s, const char* word) { return std::strncmp(s, word, std::strlen(word)) == 0; }

std::string indentOf(const std::string& line) { return line.substr(0, afterBlanks(line.c_str()) - line.c_str()); }

}  // namespace

// Adds to `scene` without clearing its objects or face total, so it needs a fresh one.
bool readSource(const char* path, SourceScene& scene, std::string& reason) {
    FILE* file = std::fopen(path, "rb");
    if (!file) {
        reason = std::string("cannot open ") + path;
        return false;
    }
    scene.lo[0] = scene.lo[1] = INFINITY;
    scene.hi[0] = scene.hi[1] = -INFINITY;
    std::vector<std::string>* current = &scene.head;
    int depth = 0;
    char buffer[4096];
    std::string line;
    while (std::fgets(buffer, sizeof buffer, file)) {
        line.assign(buffer);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        const char* text = afterBlanks(line.c_str());
        if (depth == 0 && startsWith(text, "*GEOMOBJECT")) {
            scene.objects.emplace_back();
            scene.objectFaces.push_back(0);
            // Set anew for each object, because emplace_back may move the earlier lists and leave
            // the old pointer dangling.
            current = &scene.objects.back();
        } else if (depth == 0 && !scene.objects.empty()) {
            current = &scene.head;  // top-level lines after the objects are not copied
            // A line that opens a block must go on to the brace count below, or the block's inner
            // lines would be taken for top-level ones. The test before push_back then keeps it out
            // of the head.
            if (std::strchr(text, '{') == nullptr) continue;
        }
        if (startsWith(text, "*MESH_NUMFACES ") && !scene.objects.empty() && current != &scene.head) {
            const long n = std::atol(text + 15);
            scene.objectFaces.back() += n;
            scene.faces += n;
        }
        if (startsWith(text, "*MESH_VERTEX ")) {
            int number = 0;
            float x = 0, y = 0, z = 0;
            if (std::sscanf(text + 13, "%d %f %f %f", &number, &x, &y, &z) == 4) {
                scene.lo[0] = std::fmin(scene.lo[0], x);
                scene.lo[1] = std::fmin(scene.lo[1], y);
                scene.hi[0] = std::fmax(scene.hi[0], x);
                scene.hi[1] = std::fmax(scene.hi[1], y);
            }
        }
        // Counted after the tests above, so `depth` there is the depth before this line, and an
        // object's closing brace still belongs to the object.
        for (const char* c = text; *c; ++c) {
            if (*c == '{') ++depth;
            if (*c == '}') --depth;
        }
        if (current != &scene.head || scene.objects.empty()) current->push_back(line);
    }
    std::fclose(file);
    // A face total of 0 would make writeGrid divide by zero.
    if (scene.objects.empty() || scene.faces == 0) {
        reason = std::string(path) + " holds no objects with faces";
        return false;
    }
    return true;
}

long writeGrid(const SourceScene& scene, long targetFaces, const char* path) {
    FILE* out = std::fopen(path, "wb");
    if (!out) return -1;
    std::vector<char> buffer(1 << 20);
    // Must come before the first write, and `buffer` must outlive the fclose below.
    std::setvbuf(out, buffer.data(), _IOFBF, buffer.size());
    for (const std::string& line : scene.head) std::fprintf(out, "%s\r\n", line.c_str());

    // Rounded up, to lay the copies out in a nearly square grid. For 10000 faces from a source of
    // 3000, copies is 12999 / 3000 = 4 and columns is 2, so copy 3 stands one pitch along both x
    // and y.
    const long copies = (targetFaces + scene.faces - 1) / scene.faces;
    const long columns = static_cast<long>(std::ceil(std::sqrt(static_cast<double>(copies))));
    const float pitchX = scene.hi[0] - scene.lo[0] + kGap;
    const float pitchY = scene.hi[1] - scene.lo[1] + kGap;
    long written = 0;
    char text[512];
    for (long copy = 0; written < targetFaces; ++copy) {
        const float dx = static_cast<float>(copy % columns) * pitchX;
        const float dy = static_cast<float>(copy / columns) * pitchY;
        // The target is tested between objects, so the last copy may be partial but an object is
        // always whole, and the total can pass the target by part of one object.
        for (size_t o = 0; o < scene.objects.size() && written < targetFaces; ++o) {
            for (const std::string& line : scene.objects[o]) {
                const char* body = afterBlanks(line.c_str());
                const std::string indent = indentOf(line);
                int number = 0;
                float x = 0, y = 0, z = 0;
                if (copy > 0 && startsWith(body, "*MESH_VERTEX ") &&
                    std::sscanf(body + 13, "%d %f %f %f", &number, &x, &y, &z) == 4) {
                    std::snprintf(text, sizeof text, "%s*MESH_VERTEX %4d\t%.4f\t%.4f\t%.4f", indent.c_str(), number,
                                  x + dx, y + dy, z);
                    std::fprintf(out, "%s\r\n", text);
                } else if (copy > 0 && (startsWith(body, "*TM_ROW3 ") || startsWith(body, "*TM_POS ")) &&
                           std::sscanf(std::strchr(body, ' '), "%f %f %f", &x, &y, &z) == 3) {
                    // Both keywords were matched with their trailing space, so strchr finds one.
                    // The other *TM_ROW lines fall through unchanged; only the position moves.
                    const std::string key(body, std::strchr(body, ' ') - body);
                    std::fprintf(out, "%s%s %.4f\t%.4f\t%.4f\r\n", indent.c_str(), key.c_str(), x + dx, y + dy, z);
                } else if (copy > 0 && startsWith(body, "*NODE_NAME ")) {
                    // The copy number goes inside the quotes: "Lamp" in copy 3 becomes "Lamp_3". A
                    // line without two quotes is written as it is.
                    const char* q1 = std::strchr(body, '"');
                    const char* q2 = q1 ? std::strchr(q1 + 1, '"') : nullptr;
                    if (q1 && q2)
                        std::fprintf(out, "%s*NODE_NAME \"%.*s_%ld\"\r\n", indent.c_str(), static_cast<int>(q2 - q1 - 1),
                                     q1 + 1, copy);
                    else
                        std::fprintf(out, "%s\r\n", line.c_str());
                } else {
                    std::fprintf(out, "%s\r\n", line.c_str());
                }
            }
            written += scene.objectFaces[o];
        }
    }
    const bool ok = std::fflush(out) == 0;
    // Buffered data may fail to reach the disk only at the flush or close, so both results count.
    // fclose stands first in the test so that it runs even after a failed flush.
    if (std::fclose(out) != 0 || !ok) return -1;
    return written;
}

}  // namespace benchgen
