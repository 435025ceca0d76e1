// The timedemo: `lumivar --timedemo` starts the program as usual, then walks
// a fixed recorded path through the shipped room at a fixed frame time
// (1/60 s on the frame timer, whatever the frames really take), renders
// every frame, prints its figures and ends. The normal start takes no
// arguments and never comes here.
//
// Output, one line per figure, "name: value unit" (each the median of
// kTimedemoRepetitions runs of the path in the same process):
//   startup.*        process start to the first frame, and a new load of
//                    the room split into model, texture images and their
//                    upload with mipmaps
//   timedemo.*       frames per second, frame-time median and 99th
//                    percentile; the frame split into update, room drawing
//                    and compositing (with text and swap); the empty frame
//                    (clear, composite, text, swap) and the full frame's
//                    ratio to it
// The split comes from runs of the same path with the room's drawing off,
// then with the collision off as well (the empty frame), so that the
// Scene's frame itself is timed unchanged.
#pragma once

// Runs the timedemo; the process's exit code (1 when the program could not start).
int timedemoMain();
