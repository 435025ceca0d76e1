// Light and camera objects of the ASCII export, from the lines of their
// blocks into the program's world. The light values are read and turned
// exactly as the lightmap baker reads and turns them, so that a bake through
// the layer gives the same bytes.
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "scenefile/ase_nodes_local.h"

namespace scenefile {

namespace {

struct FileVec {
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

const char* text(const std::string& l) {
    const char* p = l.c_str();
    while (*p == ' ' || *p == '\t') ++p;
    return p;
}

// What follows the keyword on the line (the keyword's length past its start).
const char* after(const std::string& l, const char* keyword) {
    const char* p = text(l);
    for (; *keyword && *p; ++keyword) ++p;
    return p;
}

std::string quoted(const std::string& line) {
    const size_t a = line.find('"');
    if (a == std::string::npos) return "";
    const size_t b = line.find('"', a + 1);
    return line.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1);
}

std::string word(const std::string& l, const char* keyword) {
    std::string w = text(after(l, keyword));
    while (!w.empty() && std::isspace(static_cast<unsigned char>(w.back()))) w.pop_back();
    return w;
}

// Reads `count` numbers after the keyword; at the first that is not a finite
// number the rest stay as they were, and `bad` names it with its line.
void numbers(const std::string& l, int lineNumber, const char* keyword, float* out, int count, std::string& bad,
             const char* what) {
    const char* p = after(l, keyword);
    for (int i = 0; i < count; ++i) {
        char* next = nullptr;
        const float v = std::strtof(p, &next);
        if (next == p || !std::isfinite(v)) {
            if (bad.empty()) bad = std::string(what) + " on line " + std::to_string(lineNumber);
            return;
        }
        out[i] = v;
        p = next;
    }
}

// The file's z-up tenths of a metre to the program's y-up metres, in the
// same arithmetic as the baker's.
Vec3 worldPoint(FileVec p) { return Vec3(p.x * kAseScale, p.z * kAseScale, -p.y * kAseScale); }
float lengthOf(Vec3 a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }
Vec3 unit(Vec3 a) {
    const float l = lengthOf(a);
    if (!(l > 0.0f)) return Vec3();
    const float k = 1.0f / l;
    return Vec3(a.x * k, a.y * k, a.z * k);
}
Vec3 worldDirection(FileVec d) { return unit(Vec3(d.x, d.z, -d.y)); }
Vec3 minus(Vec3 a, Vec3 b) { return Vec3(a.x - b.x, a.y - b.y, a.z - b.z); }
Vec3 negated(Vec3 a) { return Vec3(-a.x, -a.y, -a.z); }
float dotOf(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Where the node looks or shines: at its target when it has one apart from
// itself, else along its negative local z axis.
Vec3 facing(FileVec position, FileVec axisZ, bool hasTarget, FileVec target) {
    if (hasTarget) {
        const Vec3 d = minus(worldPoint(target), worldPoint(position));
        if (lengthOf(d) > 0.0f) return unit(d);
    }
    return negated(worldDirection(axisZ));
}

SceneLight::Kind kindOf(const std::string& type) {
    if (type == "Omni") return SceneLight::Kind::Point;
    if (type == "Target" || type == "Free") return SceneLight::Kind::Spot;
    if (type == "Directional" || type == "TargetDirect" || type == "FreeDirect") return SceneLight::Kind::Directional;
    return SceneLight::Kind::Unknown;
}

void warnBad(const char* path, int line, const char* what, const std::string& name, const std::string& bad,
             std::vector<std::string>& warnings) {
    if (bad.empty()) return;
    warnings.push_back(std::string(path) + ", line " + std::to_string(line) + ": " + what + " \"" + name +
                       "\": " + bad + " is not a finite number");
}

}  // namespace

SceneLight readLightNode(const NodeText& t, const char* path, std::vector<std::string>& warnings) {
    SceneLight light;
    light.place = "line " + std::to_string(t.line);
    FileVec position, axisZ{0, 0, 1}, target, colour{1, 1, 1};
    bool hasTarget = false;
    int transforms = 0;
    for (size_t k = 0; k < t.lines.size(); ++k) {
        const std::string& l = t.lines[k];
        const int n = t.line + 1 + static_cast<int>(k);
        const auto read = [&](const char* keyword, float* out, int count, const char* what) {
            if (startsWith(l, keyword)) numbers(l, n, keyword, out, count, light.badValue, what);
        };
        if (startsWith(l, "*NODE_TM")) ++transforms;
        if (transforms <= 1 && startsWith(l, "*NODE_NAME ") && light.name.empty()) light.name = quoted(l);
        if (startsWith(l, "*LIGHT_TYPE ")) light.typeName = word(l, "*LIGHT_TYPE ");
        if (startsWith(l, "*LIGHT_SHADOWS "))
            light.castsShadows = std::string(text(after(l, "*LIGHT_SHADOWS "))).rfind("Off", 0) != 0;
        if (startsWith(l, "*LIGHT_USELIGHT ")) light.on = std::atoi(after(l, "*LIGHT_USELIGHT ")) != 0;
        if (transforms == 1) read("*TM_ROW2 ", &axisZ.x, 3, "a direction");
        if (transforms == 1) read("*TM_ROW3 ", &position.x, 3, "a position");
        if (transforms == 2 && startsWith(l, "*TM_ROW3 ")) {
            hasTarget = true;
            read("*TM_ROW3 ", &target.x, 3, "a target position");
        }
        read("*LIGHT_COLOR ", &colour.x, 3, "a colour");
        read("*LIGHT_INTENS ", &light.intensity, 1, "an intensity");
        read("*LIGHT_HOTSPOT ", &light.hotspotDegrees, 1, "a hotspot");
        read("*LIGHT_FALLOFF ", &light.falloffDegrees, 1, "a falloff");
    }
    light.kind = kindOf(light.typeName);
    light.position = worldPoint(position);
    light.direction = facing(position, axisZ, hasTarget, target);
    light.colour = Vec3(colour.x, colour.y, colour.z);
    warnBad(path, t.line, "light", light.name, light.badValue, warnings);
    return light;
}

SceneCamera readCameraNode(const NodeText& t, const char* path, std::vector<std::string>& warnings) {
    SceneCamera camera;
    camera.place = "line " + std::to_string(t.line);
    FileVec position, axisY{0, 1, 0}, axisZ{0, 0, 1}, target;
    bool hasTarget = false, fovSeen = false;
    float fov = camera.yfov;
    std::string bad;
    int transforms = 0;
    for (size_t k = 0; k < t.lines.size(); ++k) {
        const std::string& l = t.lines[k];
        const int n = t.line + 1 + static_cast<int>(k);
        const auto read = [&](const char* keyword, float* out, int count, const char* what) {
            if (startsWith(l, keyword)) numbers(l, n, keyword, out, count, bad, what);
        };
        if (startsWith(l, "*NODE_TM")) ++transforms;
        if (transforms <= 1 && startsWith(l, "*NODE_NAME ") && camera.name.empty()) camera.name = quoted(l);
        if (transforms == 1) read("*TM_ROW1 ", &axisY.x, 3, "an up direction");
        if (transforms == 1) read("*TM_ROW2 ", &axisZ.x, 3, "a direction");
        if (transforms == 1) read("*TM_ROW3 ", &position.x, 3, "a position");
        if (transforms == 2 && startsWith(l, "*TM_ROW3 ")) {
            hasTarget = true;
            read("*TM_ROW3 ", &target.x, 3, "a target position");
        }
        // The first settings are the camera at time 0; an animation's come after.
        if (!fovSeen && startsWith(l, "*CAMERA_FOV ")) {
            fovSeen = true;
            read("*CAMERA_FOV ", &fov, 1, "a field of view");
        }
    }
    camera.position = worldPoint(position);
    camera.forward = facing(position, axisZ, hasTarget, target);
    if (lengthOf(camera.forward) == 0.0f) camera.forward = Vec3(0, 0, -1);
    // Up: the camera's local y, made square to the view; the world's up (or,
    // looking straight up or down, its -z) when the file gives none that is.
    const Vec3 candidates[] = {worldDirection(axisY), Vec3(0, 1, 0), Vec3(0, 0, -1)};
    for (const Vec3& c : candidates) {
        const float d = dotOf(c, camera.forward);
        const Vec3 up = unit(Vec3(c.x - d * camera.forward.x, c.y - d * camera.forward.y, c.z - d * camera.forward.z));
        if (lengthOf(up) > 0.5f) {
            camera.up = up;
            break;
        }
    }
    warnBad(path, t.line, "camera", camera.name, bad, warnings);
    if (fov > 0.0f && fov < 3.14159265f)
        camera.yfov = fov;
    else
        warnings.push_back(std::string(path) + ", line " + std::to_string(t.line) + ": camera \"" + camera.name +
                           "\": a field of view of " + std::to_string(fov) + " radians is not one; " +
                           std::to_string(camera.yfov) + " taken");
    return camera;
}

}  // namespace scenefile
