// The program from start to end: configuration, the full-screen question,
// the window, the loop.
#include "app/app.h"

#include <cstdio>

#include "app/config.h"
#include "platform/platform.h"
#include "platform/window.h"

bool openDisplay() {
    if (platform::startVideo()) return true;
    std::fprintf(stderr, "%s: %s\n", kWindowTitle, platform::videoFailure());
    return false;
}

int appMain() {
    // Without a display no window, question or box can be shown: one line
    // says so, before anything else happens.
    if (!openDisplay()) return 1;
    if (readStartupConfig()) {
        using platform::Answer;
        const char* text = isEnglish ? "Would You Like To Run In Fullscreen Mode?" : "Cela obrazovka?";
        const char* caption = isEnglish ? "Start FullScreen?" : "Nastavenie obrazovky (pocas behu pomocou F1)";
        // Unattended, the answer is No: a test or a headless run stays windowed.
        if (platform::messageBox(text, caption, platform::Icon::Question, platform::Buttons::YesNo, Answer::No) ==
            Answer::No) {
            fullscreen = 0;
        }
    }
    int exitCode = 0;
    if (createWindow(kWindowTitle, configWidth, configHeight, configColorBits, fullscreen)) exitCode = runMainLoop();
    platform::stopVideo();
    return exitCode;
}
