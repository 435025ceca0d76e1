// The scale between the room files' units and the program's world: the
// exporter writes tenths of a metre, the program and its tools load in
// metres. One constant, so the Scene and the baker's read-back of what it
// wrote cannot drift apart.
#pragma once

constexpr float kRoomScale = 0.1f;
