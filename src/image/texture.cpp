// The GL-free half of Texture: the record's lifetime and byte-order helper.
#include "image/texture.h"

#include <cstdlib>

namespace {
TextureNameDeleter nameDeleter = nullptr;
}

void setTextureNameDeleter(TextureNameDeleter deleter) { nameDeleter = deleter; }

Texture::~Texture() {
    // A name exists only if the GL half created it, and that installed the deleter.
    if (textureName != 0 && nameDeleter) nameDeleter(textureName);
    std::free(fileName);
    std::free(image.pixels);
}

int fitTextureSize(Texture& texture, int maxTextureSize) {
    return fitTextureSize(texture.image, maxTextureSize, &texture.status);
}

void swapRedBlue(Image& image) {
    if (!image.bgrOrder || image.bytesPerPixel <= 2 || !image.pixels) return;
    const long count = static_cast<long>(image.width) * image.height;
    unsigned char* p = image.pixels;
    for (long i = 0; i < count; ++i, p += image.bytesPerPixel) {
        unsigned char t = p[0];
        p[0] = p[2];
        p[2] = t;
    }
    image.bgrOrder = 0;
}
