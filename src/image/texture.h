// Texture: an image file turned into an OpenGL 2D texture object.
//
// Loading and upload need a current context and live in the GL half of the
// image library (texture_gl.cpp); the record and its destruction do not, so
// the model can own textures in pure code. The GL half installs the name
// deleter the first time it creates a texture object.
//
// load(file, repeat, filterType, compress):
//   repeat      nonzero GL_REPEAT, else edge clamping (GL_CLAMP without the
//               edge-clamp extension)
//   filterType  0 nearest, 1 linear, 2 linear with nearest mipmap, 3 linear
//               with linear mipmap; below 0 linear, above 3 linear with
//               mipmaps built
//   compress    nonzero: a compressed internal format when the driver has
//               texture compression
// A file that is not there shows a box naming it (caption "Nenájdený súbor")
// and sets sceneFailed. One that is there but yields no image (a format not
// read, a damaged file, one over the readers' limits) is not called missing:
// its box (caption "Error") gives the file and the reason, and sceneFailed
// is set too. An image that cannot be fitted or uploaded gets the same box
// without sceneFailed. `status` keeps why the last load failed. After a successful load image.pixels is null
// and image keeps the uploaded size, bytesPerPixel and bgrOrder; a failed
// load keeps any existing texture object. fileName and image.pixels are
// malloc'd (the destructor frees them with std::free).
#pragma once

#include "image/image.h"

class Texture {
public:
    Texture() = default;
    virtual ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // fileName null: reload the stored fileName. 1 on success, 0 on failure.
    int load(const char* fileName, int repeat, int filterType, int compress);
    // The same from an image held in memory (readImageMemory), with the same
    // boxes; `name` labels them and becomes fileName (null: a generic label,
    // fileName unchanged). The bytes are only read.
    int loadMemory(const char* name, const unsigned char* bytes, std::size_t size, int repeat, int filterType,
                   int compress);
    int upload(int repeat, int filterType, int compress);

    Image image;
    unsigned int textureName = 0;  // 0 while no texture object exists
    char* fileName = nullptr;      // owned copy of the last successfully loaded name
    ImageStatus status;            // why the last load or upload failed; fault None after a success
};

// The missing-texture box: its text is the file name, its caption
// "Nenájdený súbor" in both languages; sets sceneFailed, which ends start-up.
// GL half, as the box belongs to the platform.
void reportMissingTexture(const char* fileName);

// The box of a texture that is there but cannot be used: "FILE: REASON"
// under the caption "Error". GL half, beside the missing-texture box.
void reportTextureFault(const char* fileName, const ImageStatus& status);

// fitTextureSize (image.h) on the texture's image, with the driver's limit
// passed in (the GL half passes ext::maxTextureSize); a failure's reason
// goes to the texture's status.
int fitTextureSize(Texture& texture, int maxTextureSize);

// Exchanges bytes 0 and 2 of every pixel when bgrOrder is set and the image
// has more than 2 bytes per pixel; clears bgrOrder.
void swapRedBlue(Image& image);

// How texture objects are deleted; installed by the GL half.
using TextureNameDeleter = void (*)(unsigned int name);
void setTextureNameDeleter(TextureNameDeleter deleter);
