// On-screen text: the live-variable print-out, the frame rate and the help
// page, in the font's 800 x 600 cell space (row 0 at the top).
#include "scene/scene.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstring>

#include "base/globals.h"
#include "camera/camera.h"
#include "menu/number_text.h"
#include "text/font.h"

namespace {

constexpr int kVariableDigits = 2;     // significant digits of the print-out
constexpr int kRateDigits = 4;         // and of the frame rate
constexpr int kComponentColumns = 10;  // columns between the x, y and z of a vector

// Frames slower than this show their own rate at once; faster ones are averaged.
constexpr float kSlowFrame = 0.04f;
// The count ends with the first frame that takes the sum past this limit: at 0.016 s a frame, 13
// frames make 0.208 s and the rate shown is 62.5.
constexpr float kRateAveraging = 0.2f;  // seconds of fast frames per shown rate

constexpr float kHelpShade = 0.6f;     // opacity of the black behind the help page
// The quad's y grows upwards while text rows count down from the top, so ending at 584 of 600
// leaves the uppermost 16 units unshaded.
constexpr float kHelpBottom = 584.0f;  // the shade leaves row 0 (the frame rate) clear

// Rows are absolute positions, not a running count: row 13 is left out of the table to make a
// blank line. Inserting a line means renumbering those below it.
struct HelpLine {
    int column, row, glyphSet;
    bool scaled;  // the long camera line is drawn a little narrower to fit
    const char* english;
    const char* slovak;
};

constexpr float kNarrowLine = 0.94f;

// Named arrays rather than literals in the table, because printHelpPage recognises the credit line
// by the address of its English text, in either language. Equal text written as a second literal
// need not have the same address.
const char kCreditEnglish[] = "A lightmapped room to walk through";
const char kCreditSlovak[] = "Miestnost so svetelnymi mapami na prechadzku";

const HelpLine kHelp[] = {
    {15, 1, 0, false, "Program: Lumivar", "Program: Lumivar"},
    {8, 2, 0, false, kCreditEnglish, kCreditSlovak},
    {10, 3, 0, false, "Controls:", "Pouzivane klavesy:"},
    {2, 4, 1, false, "F1 - show/hide menu", "F1 - zobrazy/skryje menu"},
    {2, 5, 1, false, "Menu is to control arrow and mouse.", "Menu sa ovlada sipkamy a mysov."},
    {2, 6, 1, false, "Character on right is to use to control item out of menu.",
     "Znak na pravo sa pouziva na ovladanie danej polozky mimo menu"},
    {2, 7, 1, false, "Setting press relevant key, cancellation press backspace",
     "Nastavenie stlacenim prislusnej klavesy, zrusenie backspace"},
    {2, 8, 1, false, "Setting of numeric value, arrow right, left, shift, mouse",
     "Nastavenie ciselnej hodnoty, sipky vpravo vlavo, shift, mysov"},
    {2, 9, 1, false, "In program, press key increase, shift+key. decrease",
     "V programe, klavesov zvysovanie, shift+klav. znizovanie"},
    {2, 10, 1, false, "F4 - switch to window", "F4 - prepne do okna"},
    {2, 11, 1, false, "F12 - take screenshot", "F12 - urobi screenshot"},
    {2, 12, 1, false, "H - help", "medzernik - skok"},
    {2, 14, 0, false, "Controls of camera:", "Ovladanie kamery:"},
    {2, 15, 1, true, "W,S,arrow up,down,left and right button - move forward and backward",
     "W,S,sipka hore,dole,lave a prave tlacitko - pohyb dopredu a dozadu"},
    {2, 16, 1, false, "A,D,Delete,Insert - move left and right", "A,D,Delete,Insert - pohyb do boka vlavo vpravo"},
    {2, 17, 1, false, "Home,End - move up and down", "Home,End - pohyb hore, dole"},
    {2, 18, 1, false, "arrow right,left and moving mouse <-> - rotation about y axis",
     "sipka vpravo,vlavo a pohyb mysov <->  - rotacia okolo osi y"},
    {2, 19, 1, false, "Page Up, Page Down a moving mouse | - rotation about x axis",
     "Page Up, Page Down a pohyb mysov | - rotacia okolo osi x"},
    {2, 20, 1, false, "Shift - slow moving", "Shift - pomalsi pohyb"},
    {2, 21, 1, false, "R - reset camera", "R - reset kamery"},
};

struct VariableLabels {
    const char* english;
    const char* slovak;
};

}  // namespace

// Prints the label, then the three components in fixed columns after it. The label's length plus
// one blank moves the start: "position :" has 10 characters, so from column 0 the numbers begin at
// 11, 21 and 31. With a null label they begin at the given column itself.
void Scene::printVector(int column, int row, const Vec3& vector, const char* label) {
    glEnable(GL_TEXTURE_2D);
    font->beginText();
    if (label) {
        font->printText(column, row, label, 0);
        column += static_cast<int>(std::strlen(label)) + 1;
    }
    const float components[3] = {vector.x, vector.y, vector.z};
    for (int i = 0; i < 3; ++i) {
        // The buffer is shared by the printing methods and overwritten on each pass, so a
        // component has to be printed before the next is formatted.
        formatNumber(textBuffer, sizeof textBuffer, components[i], kVariableDigits);
        font->printText(column + kComponentColumns * i, row, textBuffer, 0);
    }
    font->endText();
}

// Integer counterpart of printVector with the same label rule: after "ground" in column 0 the
// value starts at column 7.
void Scene::printNumber(int column, int row, int value, const char* label) {
    glEnable(GL_TEXTURE_2D);
    font->beginText();
    if (label) {
        font->printText(column, row, label, 0);
        column += static_cast<int>(std::strlen(label)) + 1;
    }
    std::snprintf(textBuffer, sizeof textBuffer, "%d", value);
    font->printText(column, row, textBuffer, 0);
    font->endText();
}

// Fills rows 1 to 6 and leaves row 0 to the frame rate. The camera must exist, as its position is
// read without a test.
void Scene::printLiveVariables() {
    // Drawn in the frame's translucent colour, so it fades with the motion blur.
    const PhysicsState& s = physicsState;
    auto pick = [](const VariableLabels& l) { return isEnglish ? l.english : l.slovak; };
    printVector(0, 1, camera->position, pick({"position :", "pozicia :"}));
    printVector(0, 2, s.velocity, pick({"velocity:", "rychlost:"}));
    printNumber(0, 3, s.onGround, "ground");
    printNumber(0, 4, s.groundReturn, "ground return");
    // Combines the two rows above into one flag: 1 as soon as either is nonzero, otherwise 0.
    printNumber(0, 5, (s.onGround || s.groundReturn) ? 1 : 0, pick({"ground or g return", "ground alebo g return"}));
    printNumber(0, 6, s.jumping, pick({"jump", "skok"}));
}

// Shows either the last slow frame's own rate or the average of a run of fast ones; between
// updates the old figure in fpsShown stays up. Unlike printVector it neither enables texturing nor
// calls beginText and endText, so that state is the caller's to set up.
void Scene::printFrameRate() {
    const float t = frameTime;
    // A frame of 0.05 s shows 20 at once and discards the partial average, so fast frames from
    // before the hitch do not mix with those after it. The test also keeps zero out of the
    // division.
    if (t > kSlowFrame) {
        fpsShown = 1.0f / t;
        fpsTime = 0.0f;
        fpsFrames = 0.0f;
    } else {
        fpsTime += t;
        fpsFrames += 1.0f;
        // Dividing only past the limit means fpsTime is never zero here, even when single frames
        // report a time of 0.
        if (fpsTime > kRateAveraging) {
            fpsShown = fpsFrames / fpsTime;
            fpsTime = 0.0f;
            fpsFrames = 0.0f;
        }
    }
    formatNumber(textBuffer, sizeof textBuffer, fpsShown, kRateDigits);
    font->printText(0, 0, textBuffer, 0);
}

// Draws the shade first and the text over it. The corners assume an 800 x 600 projection already
// in place, and as in printFrameRate the text calls are not bracketed by beginText and endText.
void Scene::printHelpPage() {
    // With texturing left on, the quad would be filled from the bound texture instead of a flat
    // colour.
    glDisable(GL_TEXTURE_2D);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(0.0f, 0.0f, 0.0f, kHelpShade);
    // Clears any transform left in the current matrix, which would otherwise shift the shade.
    glLoadIdentity();
    glBegin(GL_QUADS);
    glVertex2f(0.0f, 0.0f);
    glVertex2f(800.0f, 0.0f);
    glVertex2f(800.0f, kHelpBottom);
    glVertex2f(0.0f, kHelpBottom);
    glEnd();

    // The shade's translucent black is still the current colour and would carry over to the text.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_COLOR);  // the font's own
    glEnable(GL_TEXTURE_2D);
    for (const HelpLine& line : kHelp) {
        const bool credit = line.english == kCreditEnglish;
        if (credit) glColor3f(0.9f, 0.9f, 1.0f);
        const char* text = isEnglish ? line.english : line.slovak;
        if (line.scaled)
            font->printTextScaled(line.column, line.row, text, line.glyphSet, kNarrowLine, 1.0f);
        else
            font->printText(line.column, line.row, text, line.glyphSet);
        // Back to white, or all lines after the credit would keep its bluish tint.
        if (credit) glColor3f(1.0f, 1.0f, 1.0f);
    }
}
