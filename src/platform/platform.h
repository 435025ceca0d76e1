// The platform layer: the window-system, desktop and clock services that the
// rest of the program uses, on SDL2. It is the only code that includes SDL;
// nothing here leaks SDL types.
//
// Coordinates: screen and client positions are in pixels, origin top-left,
// y down, as the desktop reports them. Texts handed to message boxes are
// 8-bit Windows-1250 and converted to UTF-8 here.
//
// Services the rest of the program reaches through a replaceable interface
// (cursor, window rectangles, clock) have a fake in tests/support.
#pragma once

#include <cstdint>

namespace platform {

// ---------------------------------------------------------------------------
// Message boxes (message_box.cpp)

enum class Icon { None, Information, Exclamation, Error, Question };
enum class Buttons { Ok, YesNo };
enum class Answer { Ok, Yes, No };

// Shows a modal box, owned by the main window while one exists, and writes
// "CAPTION: TEXT" as one line to standard error.
// Unattended (no display can show a box, or LUMIVAR_NONINTERACTIVE=1) it never
// blocks and answers `unattended`.
Answer messageBox(const char* text, const char* caption, Icon icon, Buttons buttons = Buttons::Ok,
                  Answer unattended = Answer::Ok);

// One text in both of the program's languages (Slovak in Windows-1250).
struct Words {
    const char* english;
    const char* slovak;
};

// A box this program added to the ones it always had: its caption and text in
// the user's language (`english` nonzero: English, else Slovak), and on
// standard error one line in English, `line` when given, else "CAPTION:
// TEXT" with the text's line breaks written as "; ". Otherwise as above.
Answer messageBox(const Words& text, const Words& caption, int english, Icon icon, const char* line = nullptr,
                  Buttons buttons = Buttons::Ok, Answer unattended = Answer::Ok);

// True when boxes cannot or must not wait for a person: LUMIVAR_NONINTERACTIVE=1,
// the offscreen or dummy video driver, or no display at all.
bool messageBoxesUnattended();

// Windows-1250 bytes to UTF-8; writes at most `size` bytes including the NUL.
void cp1250ToUtf8(const char* text, char* out, int size);

// ---------------------------------------------------------------------------
// Desktop services: cursor and window geometry (desktop.cpp). Replaceable so
// that camera and menu tests run against a fake desktop.

struct Point {
    int x = 0;
    int y = 0;
};

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

class Desktop {
public:
    virtual ~Desktop() = default;
    virtual bool cursorPosition(Point& screen) = 0;    // GetCursorPos
    virtual void setCursorPosition(Point screen) = 0;  // SetCursorPos
    virtual int showCursor(bool show) = 0;             // ShowCursor: returns the display counter
    virtual bool windowRect(Rect& screen) = 0;         // outer rectangle of the main window
    virtual bool clientRect(Rect& client) = 0;         // (0, 0, client width, client height)
    // The window rectangle that a client rectangle (0, 0, w, h) needs in the
    // given display mode (AdjustWindowRectEx): left and top are <= 0.
    virtual Rect adjustedWindowRect(int width, int height, bool fullscreenStyle) = 0;
};

Desktop& desktop();
void setDesktop(Desktop* replacement);  // nullptr restores the real one

// ---------------------------------------------------------------------------
// Clock (clock.cpp): the performance counter and the millisecond tick count.

class Clock {
public:
    virtual ~Clock() = default;
    virtual bool performanceFrequency(int64_t& ticksPerSecond) = 0;  // false: no counter
    virtual int64_t performanceCounter() = 0;
    virtual uint32_t milliseconds() = 0;  // since start; wraps at 2^32
};

Clock& clock();
void setClock(Clock* replacement);  // nullptr restores the real one

// ---------------------------------------------------------------------------
// OpenGL (gl_context.cpp). Windows, contexts and events: platform/window.h.

// Entry point by name (wglGetProcAddress). Also answers the layer's own
// off-screen-surface functions, registered under their WGL names.
void* glProcAddress(const char* name);
void registerGlProc(const char* name, void* function);

// Runs just before every buffer swap of the main window: the window image
// is presented there. Null when nothing needs to happen.
using SwapHook = void (*)();
void setBeforeSwap(SwapHook hook);

}  // namespace platform
