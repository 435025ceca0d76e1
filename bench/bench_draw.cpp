// Drawing the room: immediate mode against the recorded lists, in wall time
// per frame and in instructions per submission counted by callgrind, whose
// counts repeat from run to run. Each side runs in a child process of its
// own, on SDL's offscreen driver.
#include <SDL.h>
#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "bench_support.h"
#include "benchmarks.h"
#include "gl/extensions.h"
#include "math/frustum.h"
#include "model/visible_objects.h"
#include "model/model.h"
#include "model/model_draw_cache.h"
#include "scene/scene.h"
#include "scenefile/scene_load.h"

namespace {

constexpr int kWidth = 1024, kHeight = 768;  // the shipped configuration's window
constexpr int kWarmFrames = 3;               // the recording frame and the driver's first-use work
constexpr int kTimedFrames = 20;             // frames per timed repetition

struct DrawSetup {
    Model* model = nullptr;
    ModelDrawCache* cache = nullptr;
    VisibleObjects* visible = nullptr;
    bool cached = false;
    bool culled = false;  // the objects in view, each from its recorded list (as the frame draws)
    bool twoPass = false;
};

// The room as the frame draws it with the default options: base texture
// times lightmap, on two units or in two blended passes.
void drawRoom(const DrawSetup& s) {
    const std::vector<int32_t>* order = nullptr;
    if (s.culled) {
        GLfloat projection[16], view[16], clipFromWorld[16];
        glGetFloatv(GL_PROJECTION_MATRIX, projection);
        glGetFloatv(GL_MODELVIEW_MATRIX, view);
        multiplyMatrices(projection, view, clipFromWorld);
        order = &s.visible->update(*s.model, clipFromWorld);
    }
    if (!s.twoPass) {
        if (order)
            s.cache->drawMultitexturedObjects(*s.model, 1, 0, 0, 0, *order);
        else if (s.cached)
            s.cache->drawMultitextured(*s.model, 1, 0, 0, 0);
        else
            s.model->drawMultitextured(1, 0, 0, 0);
        return;
    }
    auto pass = [&](int applyMaterial, int channel) {
        if (order)
            s.cache->drawObjects(*s.model, 1, applyMaterial, channel, 0, 0, *order);
        else if (s.cached)
            s.cache->draw(*s.model, 1, applyMaterial, channel, 0, 0);
        else
            s.model->draw(1, applyMaterial, channel, 0, 0);
    };
    pass(0, 0);
    glPolygonOffset(-1.0f, -1.0f);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_BLEND);
    glBlendFunc(GL_DST_COLOR, GL_ZERO);
    pass(0, 1);
    glDisable(GL_BLEND);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void beginFrame() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0.0f, -1.0f, 0.0f);  // the viewer at its start, looking along -z
}

}  // namespace

// The call callgrind counts: one submission of the room, nothing else.
extern "C" __attribute__((noinline)) void lumivar_bench_submit_room(const DrawSetup* s) { drawRoom(*s); }
// The whole frame's drawing, rasterising included (counted with the
// software renderer on the submitting thread).
extern "C" __attribute__((noinline)) void lumivar_bench_frame(const DrawSetup* s) {
    drawRoom(*s);
    glFinish();
}

namespace bench {

int childDraw(const char* mode, const char* configuration) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("LUMIVAR_NONINTERACTIVE", "1", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* window = SDL_CreateWindow("bench", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) return 1;
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) return 1;
    ext::initExtensions();

    int status = 0;
    {
        Model model;
        ModelDrawCache cache;
        scenefile::SceneInfo info;
        if (!scenefile::loadScene(ScenePaths{}.model.c_str(), scenefile::ReadOptions{}, 2, model, info)) return 1;
        VisibleObjects visible;
        const bool culled = std::strcmp(mode, "culled") == 0;
        DrawSetup setup{&model,   &cache,
                        &visible, culled || std::strcmp(mode, "cached") == 0,
                        culled,   std::strcmp(configuration, "two_pass") == 0};
        glViewport(0, 0, kWidth, kHeight);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(45.0, double(kWidth) / kHeight, 0.1, 100.0);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glEnable(GL_CULL_FACE);
        glEnable(GL_TEXTURE_2D);

        for (int i = 0; i < kWarmFrames; ++i) {
            beginFrame();
            drawRoom(setup);
            glFinish();
        }
        if (const char* counting = std::getenv("LUMIVAR_BENCH_COUNTING")) {
            // Under callgrind: five submissions (or whole frames), each counted on its own.
            const bool frames = std::strcmp(counting, "frame") == 0;
            for (int i = 0; i < kRepetitions; ++i) {
                beginFrame();
                if (frames) {
                    lumivar_bench_frame(&setup);
                } else {
                    lumivar_bench_submit_room(&setup);
                    glFinish();
                }
            }
        } else {
            std::vector<double> submit, frame;
            for (int r = 0; r < kRepetitions; ++r) {
                double submitted = 0.0;
                const double t0 = now();
                for (int i = 0; i < kTimedFrames; ++i) {
                    beginFrame();
                    const double s0 = now();
                    lumivar_bench_submit_room(&setup);
                    submitted += now() - s0;
                    glFinish();
                }
                frame.push_back((now() - t0) / kTimedFrames);
                submit.push_back(submitted / kTimedFrames);
            }
            std::printf("frame_seconds %.9f\nsubmit_seconds %.9f\n", median(frame), median(submit));
        }
        if (glGetError() != GL_NO_ERROR) status = 1;
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return status;
}

namespace {

// The instructions of each counted submission: callgrind writes one dump
// per call of the submission function ("summary:" or "totals:" line).
enum class Counted {
    Submission,          // the submission on Mesa's no-op driver
    RenderedSubmission,  // the same with the software renderer's vertex work
    Frame,               // submission and every pixel, the renderer on the submitting thread
};

double countedInstructions(const std::string& valgrind, const std::string& directory, const char* mode,
                           const char* configuration, Counted counted) {
    const char* kinds[] = {".noop", ".rendered", ".frame"};
    const std::string out = directory + "/callgrind." + mode + "." + configuration + kinds[static_cast<int>(counted)];
    const std::string function = counted == Counted::Frame ? "lumivar_bench_frame" : "lumivar_bench_submit_room";
    setenv("LUMIVAR_BENCH_COUNTING", counted == Counted::Frame ? "frame" : "1", 1);
    if (counted == Counted::Submission) setenv("GALLIUM_NOOP", "1", 1);
    // No rasteriser threads: their work lands inside the counted call.
    if (counted == Counted::Frame) setenv("LP_NUM_THREADS", "0", 1);
    const ChildRun run = runChild({valgrind, "-q", "--tool=callgrind", "--collect-atstart=no",
                                   "--toggle-collect=" + function, "--dump-after=" + function,
                                   "--callgrind-out-file=" + out, selfPath(), "--child-draw", mode, configuration});
    unsetenv("LUMIVAR_BENCH_COUNTING");
    unsetenv("GALLIUM_NOOP");
    unsetenv("LP_NUM_THREADS");
    if (!run.ok) return NAN;
    std::vector<double> counts;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        const std::string name = entry.path().string();
        if (name.compare(0, out.size(), out) != 0) continue;
        std::ifstream file(name);
        std::string line;
        while (std::getline(file, line)) {
            if (line.rfind("summary:", 0) == 0 || line.rfind("totals:", 0) == 0) {
                const double n = std::strtod(line.c_str() + line.find(':') + 1, nullptr);
                if (n > 0) counts.push_back(n);
                break;
            }
        }
    }
    if (counts.size() < static_cast<size_t>(kRepetitions)) return NAN;
    return median(counts);
}

}  // namespace

// Rounds of the wall-clock children: each round runs every mode, in turn
// first, so that none always meets a cold machine or a busy one.
constexpr int kWallClockRounds = 3;

// The modes a child draws in: immediate mode, the whole room's recorded
// list, and what the frame draws (the objects in view, each from its
// recorded list). The figures without a prefix are the frame's.
constexpr int kModes = 3;
const char* const kModeNames[kModes] = {"immediate", "cached", "culled"};
const char* const kModePrefixes[kModes] = {"immediate_", "whole_list_", ""};

void benchDrawing(const std::string& directory) {
    const std::string valgrind = findOnPath("valgrind");
    for (const char* configuration : {"multitextured", "two_pass"}) {
        const std::string name = std::string("draw.") + configuration;
        std::vector<double> frames[kModes], submits[kModes];
        for (int round = 0; round < kWallClockRounds; ++round) {
            for (int k = 0; k < kModes; ++k) {
                const int m = (round + k) % kModes;
                const ChildRun run = runChild({selfPath(), "--child-draw", kModeNames[m], configuration});
                if (!run.ok) {
                    note(name + ": the " + kModeNames[m] + " child failed");
                    continue;
                }
                frames[m].push_back(field(run.output, "frame_seconds"));
                submits[m].push_back(field(run.output, "submit_seconds"));
            }
        }
        for (int m = kModes - 1; m >= 0; --m)
            figure(name + "." + kModePrefixes[m] + "frame_time", median(frames[m]) * 1e3, "ms");
        ratio(name + ".frame_time", "immediate", median(frames[2]), median(frames[0]));
        ratio(name + ".whole_list_frame_time", "immediate", median(frames[1]), median(frames[0]));
        for (int m = kModes - 1; m >= 0; --m)
            figure(name + "." + kModePrefixes[m] + "submit_time", median(submits[m]) * 1e3, "ms");
        ratio(name + ".submit_time", "immediate", median(submits[2]), median(submits[0]));
        if (valgrind.empty()) {
            note(name + ": valgrind not found, no instruction counts");
            continue;
        }
        // The submission alone: Mesa's no-op driver keeps the whole API and
        // state-tracker path but drops the rendering, which on this machine's
        // software renderer would otherwise run in the submitting thread.
        auto counts = [&](const char* kind, Counted counted) {
            double n[kModes];
            for (int m = kModes - 1; m >= 0; --m) {
                n[m] = countedInstructions(valgrind, directory, kModeNames[m], configuration, counted);
                figure(name + "." + kModePrefixes[m] + kind, n[m], "instructions");
            }
            ratio(name + "." + kind, "immediate", n[2], n[0]);
        };
        counts("submit_instructions", Counted::Submission);
        // The whole frame's work, pixels included, on one thread: what the
        // culling saves, free of the machine's load.
        counts("frame_instructions", Counted::Frame);
        if (std::strcmp(configuration, "multitextured") != 0) continue;
        // The same with the software renderer's vertex work (transform, clip,
        // bin) that it does in the submitting thread.
        counts("rendered_submit_instructions", Counted::RenderedSubmission);
    }
}

}  // namespace bench
