// Texture: an image file turned into an OpenGL 2D texture object.
//
// Loading and upload need a current context and live in the GL half of the
// image library; the record and its destruction do not, so the model can
// own textures in pure code. The GL half installs the name deleter the first
// time it creates a texture object.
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
    int upload(int repeat, int filterType, int compress);

    Image image;
    unsigned int textureName = 0;  // 0 while no texture object exists
    char* fileName = nullptr;      // owned copy of the last successfully loaded name
};

// Exchanges bytes 0 and 2 of every pixel when bgrOrder is set and the image
// has more than 2 bytes per pixel; clears bgrOrder.
void swapRedBlue(Image& image);

// How texture objects are deleted; installed by the GL half.
using TextureNameDeleter = void (*)(unsigned int name);
void setTextureNameDeleter(TextureNameDeleter deleter);
