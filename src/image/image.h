// Images in main memory and the file readers that make them (BMP, TGA, JPEG).
//
// Every reader delivers rows bottom row first, unpadded, as OpenGL expects
// texture rows. A read that fails gives an Image whose pixels are null.
#pragma once

struct Image {
    int bytesPerPixel = 0;  // 1 grey, 3 colour, 4 colour and a fourth byte
    int width = 0;
    int height = 0;
    unsigned char* pixels = nullptr;  // owned by whoever holds the Image; null = no image
    unsigned char bgrOrder = 0;       // 1: blue, green, red (, fourth) byte order
};

// Chooses the reader by the file name's extension.
Image readImage(const char* fileName);
