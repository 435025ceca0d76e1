// F12: the window's picture (what the frame has composited so far) into the
// first free screenNNN.bmp. The window is the read target here: its
// persistent image, which the render target's end made current again.
// Nothing is shown on screen; one line on standard error says where the
// picture went (the pictures folder when the working directory cannot be
// written, as when a desktop starts the program in /) or why it did not.
#include "scene/scene.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "gl/extensions.h"
#include "scene/pictures_folder.h"
#include "scene/screenshot_file.h"

namespace {
constexpr int kPackAlignment = 4;  // rows of the read come padded like the file's rows
}

void Scene::saveScreenshot(int x, int y, int width, int height) {
    if (width <= 0 || height <= 0) return;
    const int stride = screenshotStride(width);
    const size_t imageSize = static_cast<size_t>(stride) * static_cast<size_t>(height);
    // Zeroed, so the row padding (which the read leaves alone) is the same in every file.
    uint8_t* pixels = static_cast<uint8_t*>(std::calloc(imageSize, 1));
    if (!pixels) {
        std::fprintf(stderr, "Screenshot: not saved: out of memory for a picture of %d x %d\n", width, height);
        return;
    }

    glPixelStorei(GL_PACK_ALIGNMENT, kPackAlignment);
    // Either order gives the same file: without the BGR formats the bytes are
    // swapped before writing.
    glReadPixels(x, y, width, height, ext::hasBgra ? GL_BGR_EXT : GL_RGB, GL_UNSIGNED_BYTE, pixels);

    if (!ext::hasBgra) swapRedBlueRows(pixels, width, height, stride);
    const std::string line = storeScreenshot(paths_.screenshotDirectory, picturesFolder(), pixels, width, height);
    std::fprintf(stderr, "%s\n", line.c_str());
    std::free(pixels);
}
