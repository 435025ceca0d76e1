#include "platform/platform.h"
#include "platform/platform_local.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace platform {
namespace {

std::string toUtf8(const char* text) {
    const size_t length = std::strlen(text ? text : "");
    std::string out(length * 3 + 1, '\0');  // a Windows-1250 byte is at most 3 UTF-8 bytes
    cp1250ToUtf8(text, &out[0], static_cast<int>(out.size()));
    out.resize(std::strlen(out.c_str()));
    return out;
}

Uint32 iconFlags(Icon icon) {
    switch (icon) {
        case Icon::Error: return SDL_MESSAGEBOX_ERROR;
        case Icon::Exclamation: return SDL_MESSAGEBOX_WARNING;
        case Icon::Information:
        case Icon::Question: return SDL_MESSAGEBOX_INFORMATION;
        case Icon::None: break;
    }
    return 0;
}

}  // namespace

bool messageBoxesUnattended() {
    const char* flag = std::getenv("LUMIVAR_NONINTERACTIVE");
    if (flag && std::strcmp(flag, "1") == 0) return true;
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) return true;
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return !(x11 && *x11) && !(wayland && *wayland);
}

namespace {
// The box itself, once its line is on standard error.
Answer showBox(const std::string& body, const std::string& title, Icon icon, Buttons buttons, Answer unattendedAnswer);
}  // namespace

Answer messageBox(const char* text, const char* caption, Icon icon, Buttons buttons, Answer unattendedAnswer) {
    const std::string body = toUtf8(text);
    const std::string title = toUtf8(caption);
    std::fprintf(stderr, "%s: %s\n", title.c_str(), body.c_str());
    std::fflush(stderr);
    return showBox(body, title, icon, buttons, unattendedAnswer);
}

Answer messageBox(const Words& text, const Words& caption, int english, Icon icon, const char* line, Buttons buttons,
                  Answer unattendedAnswer) {
    if (line) {
        std::fprintf(stderr, "%s\n", line);
    } else {
        std::string oneLine = toUtf8(text.english);
        for (size_t at = oneLine.find('\n'); at != std::string::npos; at = oneLine.find('\n', at))
            oneLine.replace(at, 1, "; ");
        std::fprintf(stderr, "%s: %s\n", toUtf8(caption.english).c_str(), oneLine.c_str());
    }
    std::fflush(stderr);
    return showBox(toUtf8(english ? text.english : text.slovak), toUtf8(english ? caption.english : caption.slovak),
                   icon, buttons, unattendedAnswer);
}

namespace {

Answer showBox(const std::string& body, const std::string& title, Icon icon, Buttons buttons, Answer unattendedAnswer) {
    if (messageBoxesUnattended()) return unattendedAnswer;

    const SDL_MessageBoxButtonData okButton[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "OK"},
    };
    const SDL_MessageBoxButtonData yesNoButtons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 2, "No"},
    };
    SDL_MessageBoxData data{};
    data.flags = iconFlags(icon);
    // Owned by the main window while one exists, so that a box never hides
    // behind a full-screen window; the shell's own boxes come when none does.
    data.window = internal::mainWindow();
    data.title = title.c_str();
    data.message = body.c_str();
    if (buttons == Buttons::YesNo) {
        data.numbuttons = 2;
        data.buttons = yesNoButtons;
    } else {
        data.numbuttons = 1;
        data.buttons = okButton;
    }
    int pressed = -1;
    if (SDL_ShowMessageBox(&data, &pressed) != 0) {
        // No box could be shown (no usable display): carry on as unattended.
        return unattendedAnswer;
    }
    // A box closed without a button (pressed -1) counts as its escape button.
    if (buttons == Buttons::YesNo) return pressed == 1 ? Answer::Yes : Answer::No;
    return Answer::Ok;
}

}  // namespace

}  // namespace platform
