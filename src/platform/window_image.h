// The persistent window image.
//
// Motion blur blends every frame over what the window showed before, but a
// driver may leave the back buffer undefined after a swap (page flipping).
// So the window's picture lives in a colour surface of the layer's own: a
// framebuffer object (sixteen bits a channel where the driver renders to
// them, otherwise eight) of the window's client size in pixels, without
// depth (like the window's pixel format), in the window's context. While it
// exists:
// - whenever the window is the drawing target it is this surface that is
//   bound for drawing and reading (by windowImageBind, and by making a
//   context current on the window's DC, wgl.h), so every window pass and
//   every glReadPixels of "the window" (screenshots) use it;
// - at each swap (platform::swapBuffers) the before-swap hook copies it onto
//   the window's back buffer first, unless windowImageOverlay did so already
//   for this swap: what is drawn over that copy is seen once and kept
//   nowhere, so it neither blends into later frames nor shows in pictures
//   read from the image;
// - it follows the window's client size: at each bind and each swap its size
//   is compared with the window's and it is re-made on a change, keeping the
//   overlapping top-left part of the picture (the rest is black).
//
// Lifetime: the render target creates it (windowImageEnsure) when it is made
// for the window, i.e. once the program composites frames; before that and
// without framebuffer objects the window is framebuffer 0, back buffer.
// The render target's destructor releases it (windowImageRelease), which the
// Scene runs before the window and its context go. A window image whose
// context has gone is forgotten by the next windowImageEnsure.
// All calls on the main thread, with the window's context current.
#pragma once

namespace platform {

// Makes sure the current window and context have their window image (new
// images start black) and binds it. False when the driver has no
// framebuffer objects; the window is then framebuffer 0.
bool windowImageEnsure();

// Deletes the window image (forgets it when its context is not current)
// and removes the swap hook. Framebuffer 0 is the window again.
void windowImageRelease();

// Makes the window the drawing and read target of the current context: its
// window image when it has one (after following the client size), else
// framebuffer 0 with the back buffer selected.
void windowImageBind();

// True while a window image exists for the current window and context.
bool windowImageActive();

// The window image's size in pixels; 0 x 0 when there is none.
void windowImageSize(int& width, int& height);

// The before-swap hook: copies the image onto the back buffer of the
// window. Installed by windowImageEnsure; does nothing while the current
// context is not the image's, and nothing more after windowImageOverlay.
void windowImagePresent();

// Copies the image onto the window's back buffer now and makes that copy
// the drawing and read target until the next swap, which then copies
// nothing: for what belongs to this frame's picture only (overlays). The
// copy is one textured quad, drawn in the frame's GL state (the state is
// put back after it); it costs no more than the swap's copy. Does nothing
// without a window image (the back buffer is the window then).
void windowImageOverlay();

}  // namespace platform
