// Drawing the prepared model in immediate mode: one texture channel per pass
// (draw), or base texture times lightmap on two units (drawMultitextured).
// Texture binding and material state change once per object, not per face.
#include <GL/gl.h>
#include <GL/glext.h>

#include "gl/extensions.h"
#include "image/texture.h"
#include "model/model.h"

namespace {

// The colours a pass changes, saved at its start and put back at its end
// when it applies materials.
struct SavedColours {
    bool lit = false;
    GLfloat ambient[4] = {};
    GLfloat diffuse[4] = {};
    GLfloat specular[4] = {};
    GLfloat emission[4] = {};
    GLfloat shininess = 0.0f;
    GLfloat colour[4] = {1, 1, 1, 1};
};

SavedColours saveColours(int applyMaterial) {
    SavedColours s;
    s.lit = glIsEnabled(GL_LIGHTING) == GL_TRUE;
    if (!applyMaterial) return s;
    if (s.lit) {
        glGetMaterialfv(GL_FRONT, GL_AMBIENT, s.ambient);
        glGetMaterialfv(GL_FRONT, GL_DIFFUSE, s.diffuse);
        glGetMaterialfv(GL_FRONT, GL_SPECULAR, s.specular);
        glGetMaterialfv(GL_FRONT, GL_EMISSION, s.emission);
        glGetMaterialfv(GL_FRONT, GL_SHININESS, &s.shininess);
    } else {
        glGetFloatv(GL_CURRENT_COLOR, s.colour);
    }
    return s;
}

void restoreColours(const SavedColours& s, int applyMaterial) {
    if (!applyMaterial) return;
    if (s.lit) {
        glMaterialfv(GL_FRONT, GL_AMBIENT, s.ambient);
        glMaterialfv(GL_FRONT, GL_DIFFUSE, s.diffuse);
        glMaterialfv(GL_FRONT, GL_SPECULAR, s.specular);
        glMaterialfv(GL_FRONT, GL_EMISSION, s.emission);
        glMaterialf(GL_FRONT, GL_SHININESS, s.shininess);
    } else {
        glColor3fv(s.colour);
    }
}

// OpenGL's shininess is 0..128; the file's shine is a fraction of it.
constexpr float kShininessPerShine = 100.0f;

void applyMaterial(const Material& m, const SavedColours& saved) {
    if (saved.lit) {
        // The material leaves specular and emission alpha open; OpenGL takes
        // the lit alpha from the diffuse colour alone, so 1 (its default) serves.
        const GLfloat specular[4] = {m.specular[0] * m.shineStrength, m.specular[1] * m.shineStrength,
                                     m.specular[2] * m.shineStrength, 1.0f};
        const GLfloat emission[4] = {m.diffuse[0] * m.selfIllum, m.diffuse[1] * m.selfIllum, m.diffuse[2] * m.selfIllum,
                                     1.0f};
        glMaterialfv(GL_FRONT, GL_AMBIENT, m.ambient);
        glMaterialfv(GL_FRONT, GL_DIFFUSE, m.diffuse);
        glMaterialfv(GL_FRONT, GL_SPECULAR, specular);
        glMaterialfv(GL_FRONT, GL_EMISSION, emission);
        glMaterialf(GL_FRONT, GL_SHININESS, m.shine * kShininessPerShine);
    } else {
        const GLfloat colour[3] = {m.diffuse[0] * saved.colour[0], m.diffuse[1] * saved.colour[1],
                                   m.diffuse[2] * saved.colour[2]};
        glColor3fv(colour);
    }
}

const Material* materialOf(const Model& model, const GeomObject& object) {
    const int32_t ref = object.materialRef;
    if (ref < 0 || static_cast<size_t>(ref) >= model.materials.size()) return nullptr;
    return &model.materials[static_cast<size_t>(ref)];
}

// The texture object of a material, or 0 when it has none usable.
GLuint textureOf(const Model& model, const Material* m) {
    if (!m || m->textureIndex < 0 || !model.textures) return 0;
    if (static_cast<size_t>(m->textureIndex) >= model.textureNames.size()) return 0;
    return model.textures[m->textureIndex].textureName;
}

// True when the material names a texture that has no texture object: one
// that could not be read in a scene opened by name (a failed texture ends
// any other load, so a drawn model without this has all of its textures).
bool lacksItsTexture(const Model& model, const Material* m) {
    if (!m || m->textureIndex < 0 || !model.textures) return false;
    if (static_cast<size_t>(m->textureIndex) >= model.textureNames.size()) return false;
    return model.textures[m->textureIndex].textureName == 0;
}

// Such a surface is drawn in its material's colour instead of the texture's;
// the current colour is put back afterwards.
struct StandInColour {
    bool active = false;
    GLfloat before[4] = {1, 1, 1, 1};
    StandInColour(const Model& model, const Material* m, bool wanted) {
        if (!wanted || !lacksItsTexture(model, m)) return;
        active = true;
        glGetFloatv(GL_CURRENT_COLOR, before);
        glColor3fv(m->diffuse);
    }
    ~StandInColour() {
        if (active) glColor4fv(before);
    }
};

void bindTexture(GLuint name) {
    glBindTexture(GL_TEXTURE_2D, name);
    if (ext::hasAnisotropic) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, ext::anisotropyLevel);
}

bool hasChannel0(const Mesh& m) { return m.tverts0 && m.tfaces0; }
bool hasChannel1(const Mesh& m) { return m.tverts1 && m.tfaces1; }

uint16_t cornerOf(const Face& f, int k) { return k == 0 ? f.a : (k == 1 ? f.b : f.c); }

// Whether an object's faces can be emitted with the normals asked for. A
// loaded model always can; one read without preparation may lack normals.
bool drawable(const Mesh& m, int flatNormals) {
    if (m.faceCount <= 0) return true;
    if (!m.vertices || !m.faces) return false;
    return flatNormals ? m.faceNormals != nullptr : m.vertexNormals != nullptr;
}

// Emits an object's faces; `coords(f, k)` sends the texture coordinates of
// corner k of face f before its vertex.
template <typename Coords>
void emitGeometry(const Mesh& m, int flatNormals, int wireFrame, Coords coords) {
    if (!wireFrame) glBegin(GL_TRIANGLES);
    for (int32_t f = 0; f < m.faceCount; ++f) {
        if (wireFrame) glBegin(GL_LINE_LOOP);
        if (flatNormals) glNormal3fv(&m.faceNormals[f].x);
        for (int k = 0; k < 3; ++k) {
            const uint16_t v = cornerOf(m.faces[f], k);
            if (!flatNormals) glNormal3fv(&m.vertexNormals[v].x);
            coords(f, k);
            glVertex3fv(&m.vertices[v].x);
        }
        if (wireFrame) glEnd();
    }
    if (!wireFrame) glEnd();
}

// Emits the geometry with face culling off when the material asks to be
// seen from both sides; the enable bits are saved and put back around it
// (no query, so that a recorded list replays it right under either setting).
template <typename Coords>
void emitSided(const Mesh& m, bool bothSides, int flatNormals, int wireFrame, Coords coords) {
    if (bothSides) {
        glPushAttrib(GL_ENABLE_BIT);
        glDisable(GL_CULL_FACE);
    }
    emitGeometry(m, flatNormals, wireFrame, coords);
    if (bothSides) glPopAttrib();
}

bool bothSides(const Material* a, const Material* b) { return (a && a->doubleSided) || (b && b->doubleSided); }

const GLfloat* tex0(const Mesh& m, int32_t f, int k) { return &m.tverts0[cornerOf(m.tfaces0[f], k)].u; }
const GLfloat* tex1(const Mesh& m, int32_t f, int k) { return &m.tverts1[cornerOf(m.tfaces1[f], k)].u; }

// One object of a one-channel pass.
void drawObject(const Model& model, const GeomObject& object, int mode, int applyMaterialFlag, int channel,
                int flatNormals, int wireFrame, const SavedColours& saved) {
    const Mesh& mesh = object.mesh;
    if (!drawable(mesh, flatNormals)) return;
    bool use0 = hasChannel0(mesh);
    bool use1 = hasChannel1(mesh);

    const Material* own = materialOf(model, object);
    const Material* m = own;
    if (m && m->subMaterialCount > 0 && m->subMaterials) {
        // Sub-material 0 holds the base texture, 1 the lightmap.
        m = (channel >= 0 && channel < m->subMaterialCount) ? &m->subMaterials[channel] : &m->subMaterials[0];
        if (channel != 0 && use0 && use1) use0 = false;
    }

    int effectiveMode = mode;
    if (effectiveMode == 1) {
        const GLuint name = textureOf(model, m);
        if (name)
            bindTexture(name);
        else
            effectiveMode = 0;
    }
    if (effectiveMode == 1 && !use0 && !use1) effectiveMode = 0;
    if (effectiveMode == 0) use0 = use1 = false;
    if (effectiveMode == 0) glDisable(GL_TEXTURE_2D);
    if (effectiveMode == 1) glEnable(GL_TEXTURE_2D);

    if (applyMaterialFlag && m) applyMaterial(*m, saved);
    const StandInColour standIn(model, m, mode == 1 && !applyMaterialFlag);

    // No lightmap: the lightmap channel is white, so that the blended
    // pass leaves the base as it is and the lightmap view shows the
    // room unlit by it, whatever colour the pass was left with.
    const bool white = channel != 0 && own && own->noLightmap && !applyMaterialFlag;
    if (white) {
        glPushAttrib(GL_CURRENT_BIT);
        glColor3f(1.0f, 1.0f, 1.0f);
    }
    emitSided(mesh, bothSides(own, m), flatNormals, wireFrame, [&](int32_t f, int k) {
        if (use0)
            glTexCoord2fv(tex0(mesh, f, k));
        else if (use1)
            glTexCoord2fv(tex1(mesh, f, k));
    });
    if (white) glPopAttrib();
}

// One object of the two-unit pass.
void drawObjectMultitextured(const Model& model, const GeomObject& object, int applyMaterialFlag, int flatNormals,
                             int wireFrame, const SavedColours& saved) {
    const Mesh& mesh = object.mesh;
    if (!drawable(mesh, flatNormals)) return;
    const bool use0 = hasChannel0(mesh);
    const bool use1 = hasChannel1(mesh);

    const Material* mat = materialOf(model, object);
    const Material* base = mat && mat->subMaterials && mat->subMaterialCount >= 1 ? &mat->subMaterials[0] : nullptr;
    const Material* light = mat && mat->subMaterials && mat->subMaterialCount >= 2 ? &mat->subMaterials[1] : nullptr;

    const GLuint baseName = textureOf(model, base);
    const GLuint lightName = textureOf(model, light);
    const bool sides = bothSides(mat, base);

    // Without a lightmap the object is drawn as the base pass alone draws it.
    if (mat && mat->noLightmap && base) {
        if (applyMaterialFlag) applyMaterial(*base, saved);
        if (baseName && use0) {
            glEnable(GL_TEXTURE_2D);
            bindTexture(baseName);
            emitSided(mesh, sides, flatNormals, wireFrame, [&](int32_t f, int k) { glTexCoord2fv(tex0(mesh, f, k)); });
        } else {
            glDisable(GL_TEXTURE_2D);
            emitSided(mesh, sides, flatNormals, wireFrame, [](int32_t, int) {});
        }
        return;
    }

    // The object's own material colours, not its sub-materials'.
    if (applyMaterialFlag && mat) applyMaterial(*mat, saved);

    if (baseName && use0 && lightName && use1) {
        ext::glActiveTextureARB(GL_TEXTURE0_ARB);
        glEnable(GL_TEXTURE_2D);
        bindTexture(baseName);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        ext::glActiveTextureARB(GL_TEXTURE1_ARB);
        glEnable(GL_TEXTURE_2D);
        bindTexture(lightName);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);

        emitSided(mesh, sides, flatNormals, wireFrame, [&](int32_t f, int k) {
            ext::glMultiTexCoord2fvARB(GL_TEXTURE0_ARB, tex0(mesh, f, k));
            ext::glMultiTexCoord2fvARB(GL_TEXTURE1_ARB, tex1(mesh, f, k));
        });

        ext::glActiveTextureARB(GL_TEXTURE1_ARB);
        glDisable(GL_TEXTURE_2D);
        ext::glActiveTextureARB(GL_TEXTURE0_ARB);
        return;
    }

    // A base texture that could not be read: the lightmap alone over the
    // base material's colour.
    if (!baseName && lightName && use1 && lacksItsTexture(model, base)) {
        const StandInColour standIn(model, base, !applyMaterialFlag);
        glEnable(GL_TEXTURE_2D);
        bindTexture(lightName);
        emitGeometry(mesh, flatNormals, wireFrame, [&](int32_t f, int k) { glTexCoord2fv(tex1(mesh, f, k)); });
        return;
    }

    // One unit: the material's own map, if its own block names one.
    const GLuint own = textureOf(model, mat);
    const StandInColour standIn(model, lacksItsTexture(model, mat) ? mat : base, !own && !applyMaterialFlag);
    if (own) bindTexture(own);
    if (!own || !use0) {
        glDisable(GL_TEXTURE_2D);
        emitSided(mesh, sides, flatNormals, wireFrame, [](int32_t, int) {});
    } else {
        glEnable(GL_TEXTURE_2D);
        emitSided(mesh, sides, flatNormals, wireFrame, [&](int32_t f, int k) { glTexCoord2fv(tex0(mesh, f, k)); });
    }
}

}  // namespace

void Model::draw(int mode, int applyMaterialFlag, int channel, int flatNormals, int wireFrame) {
    drawObjects(mode, applyMaterialFlag, channel, flatNormals, wireFrame, nullptr, 0);
}

void Model::drawObjects(int mode, int applyMaterialFlag, int channel, int flatNormals, int wireFrame,
                        const int32_t* order, size_t count) {
    const SavedColours saved = saveColours(applyMaterialFlag);
    if (!order) {
        for (const GeomObject& object : objects)
            drawObject(*this, object, mode, applyMaterialFlag, channel, flatNormals, wireFrame, saved);
    } else {
        for (size_t i = 0; i < count; ++i)
            drawObject(*this, objects[static_cast<size_t>(order[i])], mode, applyMaterialFlag, channel, flatNormals,
                       wireFrame, saved);
    }
    restoreColours(saved, applyMaterialFlag);
}

void Model::drawMultitextured(int mode, int applyMaterialFlag, int flatNormals, int wireFrame) {
    drawMultitexturedObjects(mode, applyMaterialFlag, flatNormals, wireFrame, nullptr, 0);
}

void Model::drawMultitexturedObjects(int mode, int applyMaterialFlag, int flatNormals, int wireFrame,
                                     const int32_t* order, size_t count) {
    // A driver that claims multitexturing without its entry points gets the
    // one-unit path too.
    if (!ext::hasMultitexture || mode != 1 || !ext::glActiveTextureARB || !ext::glMultiTexCoord2fvARB) {
        drawObjects(mode, applyMaterialFlag, 0, flatNormals, wireFrame, order, count);
        return;
    }
    const SavedColours saved = saveColours(applyMaterialFlag);
    if (!order) {
        for (const GeomObject& object : objects)
            drawObjectMultitextured(*this, object, applyMaterialFlag, flatNormals, wireFrame, saved);
    } else {
        for (size_t i = 0; i < count; ++i)
            drawObjectMultitextured(*this, objects[static_cast<size_t>(order[i])], applyMaterialFlag, flatNormals,
                                    wireFrame, saved);
    }
    restoreColours(saved, applyMaterialFlag);
}
