// The timedemo: the program's own start-up and frames, driven by a recorded
// key script on a stepped clock, timed from outside the Scene.
#include "app/timedemo.h"

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <GL/gl.h>

#include "app/app.h"
#include "base/config.h"
#include "camera/camera.h"
#include "image/image.h"
#include "model/model.h"
#include "platform/platform.h"
#include "platform/virtual_keys.h"
#include "platform/window.h"
#include "scene/scene.h"

namespace {

constexpr int kTimedemoRepetitions = 5;  // runs of the path behind every median
constexpr int64_t kTicksPerSecond = 1000000;
constexpr int64_t kTicksPerFrame = kTicksPerSecond / 60;  // the fixed frame time: 1/60 s

// Virtual-key codes the script holds.
constexpr uint8_t kW = vk::letter('W'), kS = vk::letter('S'), kA = vk::letter('A'), kD = vk::letter('D'),
                  kLeft = vk::Left, kRight = vk::Right, kPageUp = vk::PageUp, kPageDown = vk::PageDown,
                  kSpace = vk::Space;

// The recorded path: how many frames each set of keys is held. Walking,
// turning, a jump, strafing along a wall, looking up and down, backing off.
struct Segment {
    int frames;
    std::vector<uint8_t> keys;
    bool jump;  // Space on the segment's first frame (a jump needs a new press)
};
const std::vector<Segment>& script() {
    static const std::vector<Segment> s = {{45, {kW}, false},       {25, {kW, kLeft}, false}, {30, {kW}, true},
                                           {45, {kW, kD}, false},   {30, {kRight}, false},    {45, {kW}, false},
                                           {20, {kPageUp}, false},  {20, {kPageDown}, false}, {30, {kS, kA}, false},
                                           {20, {kW, kRight}, true}};
    return s;
}

// The frame timer's clock: every frame is exactly kTicksPerFrame long.
class SteppedClock : public platform::Clock {
public:
    bool performanceFrequency(int64_t& ticksPerSecond) override {
        ticksPerSecond = kTicksPerSecond;
        return true;
    }
    int64_t performanceCounter() override { return ticks; }
    uint32_t milliseconds() override { return static_cast<uint32_t>(ticks / (kTicksPerSecond / 1000)); }
    int64_t ticks = 0;
};

double now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]);
}

double percentile(std::vector<double> v, double share) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(share * v.size()))];
}

// Seconds since this process started (the kernel's start time, in clock ticks).
double secondsSinceProcessStart() {
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    if (close == std::string::npos) return -1.0;
    // Field 22 is the start time; the fields after the name start at 3.
    const char* p = text.c_str() + close + 2;
    for (int field = 3; field < 22 && *p; ++field) {
        p = std::strchr(p, ' ');
        if (!p) return -1.0;
        ++p;
    }
    const double started = std::strtod(p, nullptr) / static_cast<double>(sysconf(_SC_CLK_TCK));
    timespec boot{};
    clock_gettime(CLOCK_BOOTTIME, &boot);
    return boot.tv_sec + boot.tv_nsec * 1e-9 - started;
}

void print(const char* name, double value, const char* unit) {
    std::printf("%s: %.4g %s\n", name, value, unit);
    std::fflush(stdout);
}

// Set when the window was closed during the demo; the rest is skipped.
bool quit = false;

// Where the stages of the frame being timed ended; the observer finishes the
// drawing first, so that the software renderer's work counts in its stage.
double stageEnds[Scene::kFrameStages];
void markStage(Scene::FrameStage stage) {
    glFinish();
    stageEnds[stage] = now();
}

// The split of one frame: from its start to the end of the update, of the
// room's drawing, of the compositing, and to the end of the loop's pass
// (text, menu, swap).
struct Split {
    std::vector<double> clear, update, room, compositing, rest;
};

// One run of the path from the camera's start; the wall time of every frame
// (messages, update, drawing, compositing, text, swap: the main loop's pass).
std::vector<double> runPath(SteppedClock& clock, Split* split) {
    scene->camera->reset();
    physicsState = PhysicsState{};
    scene->stageObserver = split ? markStage : nullptr;
    std::vector<double> times;
    for (const Segment& segment : script()) {
        for (int f = 0; f < segment.frames; ++f) {
            std::memset(keys, 0, sizeof keys);
            for (uint8_t k : segment.keys) keys[k] = 1;
            if (segment.jump && f == 0) keys[kSpace] = 1;
            if (split) glFinish();  // the previous frame's work stays out of this one
            const double t0 = now();
            const LoopStep step = runLoopIteration();
            const double t1 = now();
            times.push_back(t1 - t0);
            if (split) {
                split->clear.push_back(stageEnds[Scene::kCleared] - t0);
                split->update.push_back(stageEnds[Scene::kUpdated] - stageEnds[Scene::kCleared]);
                split->room.push_back(stageEnds[Scene::kRoomDrawn] - stageEnds[Scene::kUpdated]);
                split->compositing.push_back(stageEnds[Scene::kComposited] - stageEnds[Scene::kRoomDrawn]);
                split->rest.push_back(t1 - stageEnds[Scene::kComposited]);
            }
            clock.ticks += kTicksPerFrame;
            if (step.ended) {  // the window was closed: no more frames
                quit = true;
                break;
            }
        }
        if (quit) break;
    }
    scene->stageObserver = nullptr;
    std::memset(keys, 0, sizeof keys);
    return times;
}

// The figures of one kind of run: per repetition the frame times' median
// and 99th percentile (and the stages' medians); the medians of those over
// the repetitions.
struct PathFigures {
    std::vector<double> medians, p99s, clear, update, room, compositing, rest;
    size_t frames = 0;
    void add(const std::vector<double>& t, const Split& stages) {
        medians.push_back(median(t));
        p99s.push_back(percentile(t, 0.99));
        clear.push_back(median(stages.clear));
        update.push_back(median(stages.update));
        room.push_back(median(stages.room));
        compositing.push_back(median(stages.compositing));
        rest.push_back(median(stages.rest));
        frames = t.size();
    }
};

// The full frame, the same with its stages timed, and the empty frame (no
// room, no collision: clear, composite, text and swap are what is left),
// taken in turn in every repetition so that the machine's drift reaches
// all three alike. One untimed run first: the driver compiles its shaders
// on first use.
void timeFrames(SteppedClock& clock, PathFigures& full, PathFigures& split, PathFigures& empty) {
    const int baseTexture = scene->baseTexture, lightmap = scene->lightmap, collision = scene->collision;
    runPath(clock, nullptr);
    for (int r = 0; r < kTimedemoRepetitions && !quit; ++r) {
        Split none, stages;
        full.add(runPath(clock, nullptr), none);
        split.add(runPath(clock, &stages), stages);
        scene->baseTexture = scene->lightmap = scene->collision = 0;
        empty.add(runPath(clock, nullptr), none);
        scene->baseTexture = baseTexture;
        scene->lightmap = lightmap;
        scene->collision = collision;
    }
}

// A new load of the room, stage by stage: the geometry alone, the texture
// images alone, and the textures with their upload and mipmaps.
void timeStartupSplit() {
    std::vector<double> model, images, textures;
    for (int r = 0; r < kTimedemoRepetitions; ++r) {
        Model m;
        double t0 = now();
        if (!m.loadWithoutTextures(scene->files().model.c_str(), 1, kRoomScale, 1)) return;
        model.push_back(now() - t0);
        t0 = now();
        for (const char* name : m.textureNames) {
            Image image = readImage(name);
            std::free(image.pixels);
        }
        images.push_back(now() - t0);
        t0 = now();
        if (!m.createTextures(scene->textureFilter)) return;
        textures.push_back(now() - t0);
    }
    print("startup.model", median(model), "s");
    print("startup.textures", median(images), "s");
    print("startup.mipmaps", median(textures) - median(images), "s");
}

}  // namespace

int timedemoMain() {
    // Unattended: no box may wait for a person, and the full-screen question
    // is answered No.
    setenv("LUMIVAR_NONINTERACTIVE", "1", 0);
    SteppedClock clock;
    platform::setClock(&clock);
    if (readStartupConfig()) fullscreen = 0;
    int exitCode = 1;
    if (openDisplay() &&
        createWindow(kWindowTitle, configWidth, configHeight, configColorBits, fullscreen, ScenePaths{})) {
        const double t0 = now();
        runLoopIteration();  // the first frame
        const double firstFrame = now() - t0;
        print("startup.total", secondsSinceProcessStart(), "s");
        print("startup.first_frame", firstFrame, "s");
        scene->menuShown = 0;  // walking, without taking the mouse

        PathFigures full, split, empty;
        timeFrames(clock, full, split, empty);

        if (!quit) {  // a closed window ends the demo without figures
            print("timedemo.frames", static_cast<double>(full.frames), "frames");
            print("timedemo.fps", 1.0 / median(full.medians), "fps");
            print("timedemo.frame_median", median(full.medians) * 1e3, "ms");
            print("timedemo.frame_p99", median(full.p99s) * 1e3, "ms");
            print("timedemo.split.target_and_clear", median(split.clear) * 1e3, "ms");
            print("timedemo.split.update", median(split.update) * 1e3, "ms");
            print("timedemo.split.room_drawing", median(split.room) * 1e3, "ms");
            print("timedemo.split.compositing", median(split.compositing) * 1e3, "ms");
            print("timedemo.split.text_menu_swap", median(split.rest) * 1e3, "ms");
            print("timedemo.empty_frame", median(empty.medians) * 1e3, "ms");
            std::printf("timedemo.frame.vs_empty_frame.ratio: %.3g\n", median(full.medians) / median(empty.medians));
            timeStartupSplit();
        }
        exitCode = 0;
        delete scene;
        scene = nullptr;
        destroyWindow();
    }
    platform::stopVideo();
    platform::setClock(nullptr);
    return exitCode;
}
