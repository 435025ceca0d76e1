// F12: the window's picture (what the frame has composited so far) into the
// first free screenNNN.bmp. The window is the read target here: its
// persistent image, which the render target's end made current again.
#include "scene/scene.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdlib>

#include "gl/extensions.h"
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
    if (!pixels) return;

    glPixelStorei(GL_PACK_ALIGNMENT, kPackAlignment);
    // Either order gives the same file: without the BGR formats the bytes are
    // swapped before writing.
    glReadPixels(x, y, width, height, ext::hasBgra ? GL_BGR_EXT : GL_RGB, GL_UNSIGNED_BYTE, pixels);

    char path[512];
    if (chooseScreenshotPath(paths_.screenshotDirectory, path, sizeof path)) {
        if (!ext::hasBgra) swapRedBlueRows(pixels, width, height, stride);
        writeScreenshotFile(path, pixels, width, height);
    }
    std::free(pixels);
}
