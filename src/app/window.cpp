// The window, its rendering context and the Scene: built together, torn down
// together (at exit, after a failed start-up and on every F4 switch).
#include "app/app.h"

#include <cstdio>

#include "base/globals.h"
#include "app/scene_requests.h"
#include "platform/platform.h"
#include "platform/window.h"
#include "scene/scene_shell.h"

const char* const kWindowTitle = "Lumivar";

namespace {

using platform::Answer;
using platform::Buttons;
using platform::Icon;

const char* const kError = "ERROR";
const char* const kDisplayCaption = "Chyba pri inicializacii grafickeho rezimu";

// The pixel format is fixed at the first creation; later windows reuse it.
int pixelFormatBits = 0;

void showError(const char* text, Icon icon) { platform::messageBox(text, kError, icon); }

// After the box of a window or context that could not be made, whose text is
// fixed: the video service's own words, and whether memory ran out.
void sayWhyNotCreated() {
    const char* words = platform::creationFailure();
    if (words && *words) std::fprintf(stderr, "%s: %s\n", kWindowTitle, words);
    if (platform::creationFailedForMemory()) outOfMemory = 1;
}

const char* displayChangeText(platform::DisplayChange result) {
    switch (result) {
        case platform::DisplayChange::Restart:
            return "The computer must be restarted in order for the graphics mode to work.";
        case platform::DisplayChange::BadFlags: return "An invalid set of flags was passed in.";
        case platform::DisplayChange::BadMode: return "The graphics mode is not supported.";
        case platform::DisplayChange::Failed: return "The display driver failed the specified graphics mode.";
        case platform::DisplayChange::Successful: break;
    }
    return nullptr;
}

// The full-screen mode, or after a refusal the user's choice to go on in a
// window (clears `fullscreen`). False: the user chose to end.
bool enterDisplayMode(int width, int height, int bits) {
    const platform::DisplayChange result = platform::changeDisplayMode(width, height, bits);
    if (result == platform::DisplayChange::Successful) return true;
    if (const char* text = displayChangeText(result)) platform::messageBox(text, kDisplayCaption, Icon::Error);
    const Answer answer = platform::messageBox("Chyba pri inicializacii grafickeho rezimu. Chcete pokracovat v okne?",
                                               "Chyba", Icon::Exclamation, Buttons::YesNo, Answer::Yes);
    if (answer == Answer::Yes) {
        fullscreen = 0;
        return true;
    }
    platform::messageBox("Program se uzavrie.", kError, Icon::Error);
    return false;
}

}  // namespace

int createWindow(const char* title, int width, int height, int bits, unsigned char fullscreenFlag,
                 const ScenePaths& files) {
    fullscreen = fullscreenFlag;
    // Registering the window class is starting the video service here.
    if (!platform::startVideo()) {
        showError("Chyba pri registracii triedy okna.", Icon::Exclamation);
        return 0;
    }
    if (fullscreen && !enterDisplayMode(width, height, bits)) return 0;

    if (pixelFormatBits == 0) pixelFormatBits = bits;
    // The window is made at its client size; the frame goes around it.
    mainWindow = platform::createWindow(title, width, height, pixelFormatBits, fullscreen != 0);
    if (!mainWindow) {
        destroyWindow();
        showError("Chyba pri tvorbe okna.", Icon::Exclamation);
        sayWhyNotCreated();
        return 0;
    }
    // SDL has no device context or separate pixel-format step: the surface's
    // format is part of the window, so those failures show up above.
    mainRC = platform::createContext(mainWindow);
    if (!mainRC) {
        destroyWindow();
        showError("Nejde vytvorit GL Rendering Context.", Icon::Exclamation);
        sayWhyNotCreated();
        return 0;
    }
    if (!platform::makeCurrent(mainWindow, mainRC)) {
        destroyWindow();
        showError("Nejde aktivovat GL Rendering Context.", Icon::Exclamation);
        return 0;
    }
    platform::showWindow(mainWindow);

    scene = createScene(files);
    if (sceneFailed == 0) return 1;
    destroyScene(scene);
    scene = nullptr;
    destroyWindow();
    showError("Chyba pri vytvarani sceny.", Icon::Exclamation);
    return 0;
}

void destroyWindow() {
    if (fullscreen) platform::restoreDisplayMode();
    if (mainRC) {
        if (!platform::makeCurrent(nullptr, nullptr)) {
            platform::messageBox("DC a RC chyba.", kError, Icon::Information);
        }
        platform::deleteContext(mainRC);
        mainRC = nullptr;
    }
    if (mainWindow) {
        platform::destroyWindow(mainWindow);
        mainWindow = nullptr;
    }
}
