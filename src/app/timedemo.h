// The timedemo: `lumivar --timedemo` starts the program as usual, then walks
// a fixed recorded path through the shipped room at a fixed frame time
// (1/60 s on the frame timer, whatever the frames really take), renders
// every frame, prints its figures and ends. The normal start takes no
// arguments and never comes here.
//
// Output, one line per figure, "name: value unit" (each the median of five
// runs of the path in the same process, except the start-up of this process):
//   startup.*        process start to the first frame, and a new load of
//                    the room split into model, texture images and their
//                    upload with mipmaps
//   timedemo.*       frames per second, frame-time median and 99th
//                    percentile; the frame split into the target's clear,
//                    update, room drawing, compositing, and text, menu and
//                    swap; the empty frame (clear, composite, text, swap)
//                    and the full frame's ratio to it
// Every repetition runs the path three times: as it is, with the Scene's
// stage observer set (which finishes the drawing at each stage's end, for
// the split), and with the room's drawing and the collision off (the empty
// frame). A closed window ends the demo without figures.
#pragma once

// Runs the timedemo; the process's exit code (1 when the program could not start).
int timedemoMain();
