// Internal to the room layout: the object indices the two layout files share.
#pragma once

#include "builder.h"

namespace roomgen {

struct RoomObjects {
    int floor, walls, ceiling, gallery, stairs, pillars, ramps, block, metal, sky, glow,
        sideFloor, sideWalls, beams, woodwork, skirting;
};

// The hall's shell, windows, skylight and the side room behind the doorway.
void buildShell(Builder& b, Room& room, const RoomObjects& o);
// Stairs, gallery, railings, ramps, slab, block, pillars, beams and lamps.
void buildFeatures(Builder& b, Room& room, const RoomObjects& o);

// Hall extent and the features' key positions, world metres. The layout files
// and the report of feature positions both read them.
namespace layout {
constexpr float kHallX0 = -8.0f, kHallX1 = 8.0f;   // side walls
constexpr float kHallZ0 = -18.0f, kHallZ1 = 6.0f;  // far and near walls
constexpr float kHallHeight = 5.0f;
constexpr float kWallThickness = 0.2f;             // between the hall and the side room
constexpr float kRevealDepth = 0.3f;               // depth of window openings
constexpr float kGalleryHeight = 2.4f;
constexpr float kGallerySlab = 0.25f;
constexpr float kGalleryFront = -14.5f;            // open edge of the gallery, z
constexpr float kGalleryOpenX = 1.5f;              // railing gap |x| < this
constexpr float kStepRise = 0.2f, kStepRun = 0.3f;
constexpr int kStepCount = 12;                     // 12 x 0.2 m = the gallery's 2.4 m
constexpr float kStairX0 = -8.0f, kStairX1 = -6.4f;
constexpr float kStairFootZ = kGalleryFront + kStepCount * kStepRun;  // -10.9
constexpr float kPlatformX0 = 5.5f, kPlatformZ0 = -9.0f, kPlatformZ1 = -5.0f;
constexpr float kPlatformHeight = 1.2f;
constexpr float kSlabZ0 = -13.5f, kSlabZ1 = -11.5f, kSlabFootX = 7.2f, kSlabTop = 2.2f;
constexpr float kBlockX0 = -2.4f, kBlockX1 = -0.9f, kBlockZ0 = -8.0f, kBlockZ1 = -6.5f;
constexpr float kBlockHeight = 1.2f;
constexpr float kDoorZ0 = 2.5f, kDoorZ1 = 4.0f, kDoorHeight = 2.4f;
constexpr float kSideX0 = 8.2f, kSideX1 = 14.2f, kSideZ0 = -1.5f, kSideZ1 = 6.0f;
constexpr float kSideHeight = 3.0f;
constexpr float kSkyX0 = -2.0f, kSkyX1 = 2.0f, kSkyZ0 = -12.0f, kSkyZ1 = -9.0f;
constexpr float kSkyWellTop = 5.6f;
}  // namespace layout

}  // namespace roomgen
