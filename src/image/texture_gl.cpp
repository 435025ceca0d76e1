// The GL half of Texture: load a file into a texture object and upload.
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/globals.h"
#include "gl/extensions.h"
#include "image/texture.h"
#include "platform/platform.h"

namespace {

// "Nenájdený súbor" ("file not found") in Windows-1250, shown in both languages.
const char kMissingFileCaption[] =
    "Nen\xE1jden\xFD s\xFA"
    "bor";
// The model's own boxes carry this caption too.
const char kFaultCaption[] = "Error";

void deleteTextureName(unsigned int name) {
    GLuint n = name;
    glDeleteTextures(1, &n);
}

struct Filter {
    GLint mag;
    GLint min;
    bool mipmaps;
};

Filter filterFor(int filterType) {
    switch (filterType) {
        case 0: return {GL_NEAREST, GL_NEAREST, false};
        case 1: return {GL_LINEAR, GL_LINEAR, false};
        case 2: return {GL_LINEAR, GL_LINEAR_MIPMAP_NEAREST, true};
        case 3: return {GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR, true};
        default: return {GL_LINEAR, GL_LINEAR, filterType > 3};
    }
}

// The largest unpack alignment (4, 2 or 1) that the tightly packed rows meet.
GLint alignmentFor(long rowBytes) {
    if (rowBytes % 4 == 0) return 4;
    return rowBytes % 2 == 0 ? 2 : 1;
}

}  // namespace

void reportMissingTexture(const char* fileName) {
    platform::messageBox(fileName, kMissingFileCaption, platform::Icon::None, platform::Buttons::Ok);
    sceneFailed = 1;
}

void reportTextureFault(const char* fileName, const ImageStatus& status) {
    char reason[256];
    describeImageStatus(status, reason, sizeof reason);
    char text[768];
    std::snprintf(text, sizeof text, "%s: %s", fileName, reason);
    platform::messageBox(text, kFaultCaption, platform::Icon::None, platform::Buttons::Ok);
}

namespace {

// The rest of a load once `texture.image` has been read from `source`.
int finishLoad(Texture& texture, const char* source, const char* name, int repeat, int filterType, int compress) {
    if (!texture.image.pixels) {
        // Only a file that is not there is called missing: one that is there
        // in a format or form the readers refuse would send the author
        // looking for the wrong fault. Either way start-up ends, as before.
        if (texture.status.fault == ImageFault::NotFound) {
            reportMissingTexture(source);
        } else {
            reportTextureFault(source, texture.status);
            sceneFailed = 1;
            if (texture.status.fault == ImageFault::OutOfMemory) outOfMemory = 1;
        }
        return 0;
    }
    if (!fitTextureSize(texture, ext::maxTextureSize) || !texture.upload(repeat, filterType, compress)) {
        reportTextureFault(source, texture.status);
        return 0;
    }

    if (name) {
        char* copy = strdup(name);
        if (copy) {
            std::free(texture.fileName);
            texture.fileName = copy;
        }
    }
    std::free(texture.image.pixels);
    texture.image.pixels = nullptr;
    return 1;
}

}  // namespace

int Texture::load(const char* name, int repeat, int filterType, int compress) {
    const char* source = name ? name : fileName;
    if (!source) return 0;

    std::free(image.pixels);
    status = ImageStatus{};
    image = readImage(source, &status);
    return finishLoad(*this, source, name, repeat, filterType, compress);
}

int Texture::loadMemory(const char* name, const unsigned char* bytes, std::size_t size, int repeat, int filterType,
                        int compress) {
    const char* label = name ? name : "(image in the scene file)";
    std::free(image.pixels);
    status = ImageStatus{};
    image = readImageMemory(bytes, size, label, &status);
    return finishLoad(*this, label, name, repeat, filterType, compress);
}

int Texture::upload(int repeat, int filterType, int compress) {
    if (!image.pixels) {
        status.fault = ImageFault::NoPixels;
        return 0;
    }
    const bool compressed = compress && ext::hasTextureCompression;
    GLenum format;
    GLint internalFormat;
    switch (image.bytesPerPixel) {
        case 1:  // a one-byte image is always an alpha texture
            format = GL_ALPHA;
            internalFormat = compressed ? GL_COMPRESSED_ALPHA_ARB : GL_ALPHA8;
            break;
        case 3:
            format = GL_RGB;
            internalFormat = compressed ? GL_COMPRESSED_RGB_ARB : GL_RGB8;
            break;
        case 4:
            format = GL_RGBA;
            internalFormat = compressed ? GL_COMPRESSED_RGBA_ARB : GL_RGBA8;
            break;
        default:
            // No pixel format to upload it with; the old texture stays.
            status.fault = ImageFault::UploadFormat;
            status.value = image.bytesPerPixel;
            return 0;
    }
    if (image.bgrOrder && image.bytesPerPixel > 2) {
        if (ext::hasBgra)
            format = image.bytesPerPixel == 3 ? GL_BGR_EXT : GL_BGRA_EXT;
        else
            swapRedBlue(image);
    }

    static bool deleterInstalled = false;
    if (!deleterInstalled) {
        setTextureNameDeleter(deleteTextureName);
        deleterInstalled = true;
    }
    if (textureName != 0) deleteTextureName(textureName);
    GLuint name = 0;
    glGenTextures(1, &name);
    textureName = name;
    glBindTexture(GL_TEXTURE_2D, name);

    const GLint wrap = repeat ? GL_REPEAT : (ext::hasEdgeClamp ? GL_CLAMP_TO_EDGE : GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const Filter filter = filterFor(filterType);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter.mag);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter.min);

    // Rows are packed without padding; 1- and 2-pixel-wide images need a
    // looser alignment than the default 4. The caller's setting is restored.
    GLint savedAlignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &savedAlignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignmentFor(static_cast<long>(image.width) * image.bytesPerPixel));

    if (filter.mipmaps && ext::hasGenerateMipmap) {
        glHint(GL_GENERATE_MIPMAP_HINT_SGIS, GL_NICEST);
        glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP_SGIS, GL_TRUE);
        glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, image.width, image.height, 0, format, GL_UNSIGNED_BYTE,
                     image.pixels);
    } else if (filter.mipmaps) {
        gluBuild2DMipmaps(GL_TEXTURE_2D, internalFormat, image.width, image.height, format, GL_UNSIGNED_BYTE,
                          image.pixels);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, image.width, image.height, 0, format, GL_UNSIGNED_BYTE,
                     image.pixels);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, savedAlignment);
    return 1;
}
