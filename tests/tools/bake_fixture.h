// Small scenes in the exporter's layout for the baker's tests: a closed box
// room with a block in it, light objects written as the exporter writes them.
#pragma once

#include <array>
#include <string>

namespace bakefixture {

// One light object. `extra` lines go inside its *LIGHT_SETTINGS block.
struct LightText {
    std::string name, type;
    float pos[3] = {0, 0, 0};  // file units: z up, tenths of a metre
    std::string rows;          // *TM_ROW0..2 lines, or "" for the identity
    bool target = false;
    float targetPos[3] = {0, 0, 0};
    std::string shadows = "Raytraced";
    int on = 1;
    std::string colour = "1.0000\t0.5000\t0.2500";
    std::string intensity = "2.0000";
    float hotspot = 30.0f, falloff = 50.0f;
};

// A light of the given name, type and position, the rest as above.
LightText lightAt(const std::string& name, const std::string& type, const std::array<float, 3>& pos,
                  const std::string& rows = "");

std::string light(const LightText& l);

// The room: 4 m x 4 m x 3 m (file: 40 x 40 x 30, z up) around the origin,
// seen from inside, and a 1 m block on its floor; materials with no
// textures, the block's glowing when `glowingBlock`. `after` goes at the end
// of the file (light objects).
std::string boxRoom(const std::string& after, bool glowingBlock = false);

// Seen from outside: an 8 m square of ground and the 1 m block on it, no lights.
std::string openGround();

}  // namespace bakefixture
