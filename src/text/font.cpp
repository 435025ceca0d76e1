// Font construction, the text state and printing.
#include "text/font.h"

#include <GL/gl.h>

#include <cstring>

namespace {

constexpr float kCellTexture = 0.0625f;  // one cell of the 16 x 16 grid in texture coordinates
constexpr int kCellsPerRow = 16;
// Texture parameters the glyph image is loaded with: wrap, linear with the
// nearest mipmap (text stays smooth at any window size), uncompressed.
constexpr int kRepeat = 1;
constexpr int kFilterType = 2;
constexpr int kCompress = 0;
// Bytes substituted per glCallLists call when a text holds codes without glyphs.
constexpr int kChunk = 128;

}  // namespace

Font::Font(const char* imageFile, int& failed) {
    if (!glyphTexture.load(imageFile, kRepeat, kFilterType, kCompress)) {
        failed = 1;
        return;
    }
    const GLuint base = glGenLists(kGlyphCount);
    if (base == 0) {
        failed = 1;
        return;
    }
    listBase = base;
    glBindTexture(GL_TEXTURE_2D, glyphTexture.textureName);
    for (int g = 0; g < kGlyphCount; ++g) {
        const float u = static_cast<float>(g % kCellsPerRow) * kCellTexture;
        const float v = 1.0f - static_cast<float>(g / kCellsPerRow) * kCellTexture;  // top edge of the cell
        glNewList(listBase + static_cast<GLuint>(g), GL_COMPILE);
        glBegin(GL_QUADS);
        glTexCoord2f(u, v - kCellTexture);
        glVertex2i(0, 0);
        glTexCoord2f(u + kCellTexture, v - kCellTexture);
        glVertex2i(kGlyphSize, 0);
        glTexCoord2f(u + kCellTexture, v);
        glVertex2i(kGlyphSize, kGlyphSize);
        glTexCoord2f(u, v);
        glVertex2i(0, kGlyphSize);
        glEnd();
        glTranslated(kCellAdvance, 0.0, 0.0);
        glEndList();
    }
}

Font::~Font() {
    if (listBase != 0) glDeleteLists(listBase, kGlyphCount);
}

void Font::beginText() {
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_COLOR);
    glEnable(GL_BLEND);
    glBindTexture(GL_TEXTURE_2D, glyphTexture.textureName);
    glDisable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, kTextSpaceWidth, 0.0, kTextSpaceHeight, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
}

void Font::endText() {
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
}

void Font::printText(int column, int row, const char* text, int glyphSet) {
    glLoadIdentity();
    glTranslated(kCellAdvance * column, kTopRowBaseY - kCellHeight * row, 0.0);
    printFrom(text, glyphSet);
}

void Font::printTextScaled(int column, int row, const char* text, int glyphSet, float xScale, float yScale) {
    glLoadIdentity();
    glTranslated(kCellAdvance * column, kTopRowBaseY - kCellHeight * row, 0.0);
    glScalef(xScale, yScale, 1.0f);
    printFrom(text, glyphSet);
}

void Font::printFrom(const char* text, int glyphSet) {
    if (listBase == 0 || !text) return;
    const int set = effectiveGlyphSet(glyphSet);
    // List of character c: listBase - 32 + 128 * set + c, with c a signed byte.
    glListBase(listBase - 32u + 128u * static_cast<GLuint>(set));
    const std::size_t length = std::strlen(text);

    bool allOwn = true;
    for (std::size_t i = 0; i < length && allOwn; ++i) allOwn = drawsOwnGlyph(static_cast<unsigned char>(text[i]), set);
    if (allOwn) {
        glCallLists(static_cast<GLsizei>(length), GL_BYTE, text);
        return;
    }
    // Codes without a glyph draw the space; the pen carries over between
    // chunks in the model-view matrix.
    GLbyte chunk[kChunk];
    for (std::size_t start = 0; start < length; start += kChunk) {
        std::size_t n = length - start < kChunk ? length - start : kChunk;
        for (std::size_t i = 0; i < n; ++i) {
            const unsigned char c = static_cast<unsigned char>(text[start + i]);
            chunk[i] = static_cast<GLbyte>(drawsOwnGlyph(c, set) ? c : ' ');
        }
        glCallLists(static_cast<GLsizei>(n), GL_BYTE, chunk);
    }
}
