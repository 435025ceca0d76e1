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
#include "model/model.h"
#include "model/model_draw_cache.h"
#include "scene/scene.h"
#include "scenefile/scene_load.h"

namespace {

constexpr int kWidth = 1024, kHeight = 768;  // the shipped configuration's window
constexpr int kWarmFrames = 3;    // the recording frame and the driver's first-use work
constexpr int kTimedFrames = 20;  // frames per timed repetition

struct DrawSetup {
    Model* model = nullptr;
    ModelDrawCache* cache = nullptr;
    bool cached = false;
    bool twoPass = false;
};

// The room as the frame draws it with the default options: base texture
// times lightmap, on two units or in two blended passes.
void drawRoom(const DrawSetup& s) {
    if (!s.twoPass) {
        if (s.cached)
            s.cache->drawMultitextured(*s.model, 1, 0, 0, 0);
        else
            s.model->drawMultitextured(1, 0, 0, 0);
        return;
    }
    auto pass = [&](int applyMaterial, int channel) {
        if (s.cached)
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
        DrawSetup setup{&model, &cache, std::strcmp(mode, "cached") == 0, std::strcmp(configuration, "two_pass") == 0};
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
        if (std::getenv("LUMIVAR_BENCH_COUNTING")) {
            // Under callgrind: five submissions, each counted on its own.
            for (int i = 0; i < kRepetitions; ++i) {
                beginFrame();
                lumivar_bench_submit_room(&setup);
                glFinish();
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
double countedInstructions(const std::string& valgrind, const std::string& directory, const char* mode,
                           const char* configuration, bool noRendering) {
    const std::string out =
        directory + "/callgrind." + mode + "." + configuration + (noRendering ? ".noop" : ".rendered");
    setenv("LUMIVAR_BENCH_COUNTING", "1", 1);
    if (noRendering) setenv("GALLIUM_NOOP", "1", 1);
    const ChildRun run = runChild({valgrind, "-q", "--tool=callgrind", "--collect-atstart=no",
                                   "--toggle-collect=lumivar_bench_submit_room",
                                   "--dump-after=lumivar_bench_submit_room", "--callgrind-out-file=" + out,
                                   selfPath(), "--child-draw", mode, configuration});
    unsetenv("LUMIVAR_BENCH_COUNTING");
    unsetenv("GALLIUM_NOOP");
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

// Rounds of the wall-clock children: each round runs both modes, in turn
// first, so that neither always meets a cold machine or a busy one.
constexpr int kWallClockRounds = 3;

void benchDrawing(const std::string& directory) {
    const std::string valgrind = findOnPath("valgrind");
    for (const char* configuration : {"multitextured", "two_pass"}) {
        const std::string name = std::string("draw.") + configuration;
        std::vector<double> frames[2], submits[2];
        const char* modes[] = {"immediate", "cached"};
        for (int round = 0; round < kWallClockRounds; ++round) {
            for (int k = 0; k < 2; ++k) {
                const int m = (round + k) % 2;
                const ChildRun run = runChild({selfPath(), "--child-draw", modes[m], configuration});
                if (!run.ok) {
                    note(name + ": the " + modes[m] + " child failed");
                    continue;
                }
                frames[m].push_back(field(run.output, "frame_seconds"));
                submits[m].push_back(field(run.output, "submit_seconds"));
            }
        }
        const double frame[2] = {median(frames[0]), median(frames[1])};
        const double submit[2] = {median(submits[0]), median(submits[1])};
        figure(name + ".frame_time", frame[1] * 1e3, "ms");
        figure(name + ".immediate_frame_time", frame[0] * 1e3, "ms");
        ratio(name + ".frame_time", "immediate", frame[1], frame[0]);
        figure(name + ".submit_time", submit[1] * 1e3, "ms");
        figure(name + ".immediate_submit_time", submit[0] * 1e3, "ms");
        ratio(name + ".submit_time", "immediate", submit[1], submit[0]);
        if (valgrind.empty()) {
            note(name + ": valgrind not found, no instruction counts");
            continue;
        }
        // The submission alone: Mesa's no-op driver keeps the whole API and
        // state-tracker path but drops the rendering, which on this machine's
        // software renderer would otherwise run in the submitting thread.
        const double immediate = countedInstructions(valgrind, directory, "immediate", configuration, true);
        const double cached = countedInstructions(valgrind, directory, "cached", configuration, true);
        figure(name + ".submit_instructions", cached, "instructions");
        figure(name + ".immediate_submit_instructions", immediate, "instructions");
        ratio(name + ".submit_instructions", "immediate", cached, immediate);
        if (std::strcmp(configuration, "multitextured") != 0) continue;
        // The same with the software renderer's vertex work (transform, clip,
        // bin) that it does in the submitting thread.
        const double immediateRendered = countedInstructions(valgrind, directory, "immediate", configuration, false);
        const double cachedRendered = countedInstructions(valgrind, directory, "cached", configuration, false);
        figure(name + ".rendered_submit_instructions", cachedRendered, "instructions");
        figure(name + ".immediate_rendered_submit_instructions", immediateRendered, "instructions");
        ratio(name + ".rendered_submit_instructions", "immediate", cachedRendered, immediateRendered);
    }
}

}  // namespace bench
