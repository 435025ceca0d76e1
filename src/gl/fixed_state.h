// The fixed OpenGL state every context that draws the room starts with: the
// window's, and the render target's own when it has one. Needs a current
// context; reads ext::hasSeparateSpecular, so detection runs first.
#pragma once

// Texturing, smooth shading, black clear colour, depth test GL_LESS, nicest
// perspective, ambient 0.3, light 0 diffuse 0.7 as a directional light along
// +z, white front material, separate specular colour where offered, back-face
// culling mode, white current colour; clears the colour buffer.
void applyFixedState();
