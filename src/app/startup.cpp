// The program from start to end: the display, the data folder,
// configuration, the full-screen question, the window, the loop.
#include "app/app.h"

#include <cstdio>

#include "base/config.h"
#include "app/data_folder.h"
#include "app/scene_requests.h"
#include "platform/host_files.h"
#include "platform/platform.h"
#include "scene/scene_shell.h"
#include "platform/window.h"

namespace {

// The folder that holds init.txt and font.bmp; "data" (as before) when none
// does, after one line that says where the program looked.
std::string dataFolder() {
    const std::vector<std::string> candidates = dataFolderCandidates(platform::executableFolder());
    std::string found = findDataFolder(candidates);
    if (!found.empty()) return found;
    std::fprintf(stderr, "lumivar: no data folder with font.bmp found; looked in %s\n",
                 joinFolders(candidates).c_str());
    return candidates.front();
}

}  // namespace

bool openDisplay() {
    if (platform::startVideo()) return true;
    std::fprintf(stderr, "%s: %s\n", kWindowTitle, platform::videoFailure());
    return false;
}

int appMain() { return appMain(StartOptions{}); }

int appMain(const StartOptions& options) {
    // Without a display no window, question or box can be shown: one line
    // says so, before anything else happens.
    if (!openDisplay()) return 1;
    const std::string data = dataFolder();
    const ScenePaths files = programScenePaths(data, options.scene, options.zUp);
    platform::setWindowIconFile((data + "/lumivar.bmp").c_str());
    std::vector<ConfigNote> notes;
    const int ask = readStartupConfigFile(files.config.c_str(), &notes);
    for (const ConfigNote& note : notes)
        if (note.atStart)
            std::fprintf(stderr, "lumivar: %s, line %d: %s\n", files.config.c_str(), note.line, note.text.c_str());
    if (ask) {
        using platform::Answer;
        const char* text = isEnglish ? "Would You Like To Run In Fullscreen Mode?" : "Cela obrazovka?";
        const char* caption = isEnglish ? "Start FullScreen?" : "Nastavenie obrazovky (pocas behu pomocou F1)";
        // Unattended, the answer is No: a test or a headless run stays windowed.
        if (platform::messageBox(text, caption, platform::Icon::Question, platform::Buttons::YesNo, Answer::No) ==
            Answer::No) {
            fullscreen = 0;
        }
    }
    // A failed start ends with 0, as it always has, unless memory ran out:
    // that is no fault of the files, and a script must see it.
    int exitCode = 0;
    if (createWindow(kWindowTitle, configWidth, configHeight, configColorBits, fullscreen, files)) {
        watchSceneFiles(options.watch);
        exitCode = runMainLoop();
    } else if (outOfMemory) {
        exitCode = kOutOfMemoryStatus;
    } else if (!options.scene.empty()) {
        // A script that names a scene learns that it did not open; the
        // shipped room's failed start keeps its status 0.
        std::fprintf(stderr, "lumivar: %s could not be opened\n", options.scene.c_str());
        exitCode = 1;
    }
    watchSceneFiles(false);
    platform::stopVideo();
    return exitCode;
}
