// Where the room's features stand, world metres (y up). The room is built for
// its viewer, a sphere of radius 0.5 m with the eye at its centre, 0.5 m
// above the floor: openings and headroom leave a 1 m sphere a margin, and
// sills, railings and the gallery sit near the heights that eye sees well.
// The layout files, the room's tests and the tour read these; the header
// needs nothing else, so any test can include it.
#pragma once

namespace roomgen {
namespace layout {

constexpr float kEyeHeight = 0.5f;                 // the viewer's centre above its floor
constexpr float kHallX0 = -8.0f, kHallX1 = 8.0f;   // side walls
constexpr float kHallZ0 = -18.0f, kHallZ1 = 6.0f;  // far and near walls
constexpr float kHallHeight = 3.0f;
constexpr float kWallThickness = 0.2f;  // between the hall and the side room
constexpr float kRevealDepth = 0.3f;    // depth of window openings

// The gallery along the far wall, reached by the stairs on the left.
constexpr float kGalleryHeight = 1.4f;
constexpr float kGallerySlab = 0.15f;    // 1.25 m clear below it
constexpr float kGalleryFront = -14.5f;  // open edge of the gallery, z
constexpr float kGalleryOpenX = 1.5f;    // railing gap |x| < this
constexpr float kRailHeight = 0.45f;     // below the eye, above its centre
constexpr float kStepRise = 0.2f, kStepRun = 0.3f;
constexpr int kStepCount = 7;  // 7 x 0.2 m = the gallery's 1.4 m
constexpr float kStairX0 = -8.0f, kStairX1 = -6.4f;
constexpr float kStairFootZ = kGalleryFront + kStepCount * kStepRun;  // -12.4

// Platform against the right wall with a 30 degree ramp in front (rising
// towards -z) and a 45 degree ramp behind (rising towards +z).
constexpr float kPlatformX0 = 5.5f, kPlatformZ0 = -9.0f, kPlatformZ1 = -5.0f;
constexpr float kPlatformHeight = 0.8f;
constexpr float kRamp30FootZ = kPlatformZ1 + 1.3856406f;  // 0.8 / tan 30 degrees
constexpr float kRamp45FootZ = kPlatformZ0 - kPlatformHeight;

// 70 degree slab leaning on the right wall: too steep to stand on.
constexpr float kSlabZ0 = -13.5f, kSlabZ1 = -11.5f, kSlabTop = 1.5f;
constexpr float kSlabFootX = kHallX1 - 0.5459553f;  // 1.5 / tan 70 degrees

// The block against the left wall, between two pillars: a jump at walking
// speed that clears its front edge flies into the wall and drops onto it.
constexpr float kBlockX0 = kHallX0, kBlockX1 = -6.2f, kBlockZ0 = -6.0f, kBlockZ1 = -3.5f;
constexpr float kBlockHeight = 0.6f;

// Pillars in two rows; the beams across the hall rest on them.
constexpr float kPillarX = 4.0f;
constexpr float kPillarZ[4] = {2.0f, -2.5f, -7.0f, -11.5f};
constexpr float kPillarRadius = 0.2f;  // shaft
constexpr float kPlinthHalf = 0.28f, kPlinthHeight = 0.15f;
constexpr float kBeamDepth = 0.22f;  // below the ceiling

// The doorway in the right wall and the side room behind it.
constexpr float kDoorZ0 = 2.6f, kDoorZ1 = 3.9f, kDoorHeight = 1.4f;
constexpr float kSideX0 = kHallX1 + kWallThickness, kSideX1 = 14.2f;
constexpr float kSideZ0 = -1.5f, kSideZ1 = 6.0f;
constexpr float kSideHeight = 2.0f;
// The wedge in the side room's far corner: its face meets the far wall at
// about 30 degrees from the apex, the corner a sphere walking along the wall
// is caught in.
constexpr float kWedgeApexZ = 1.0f, kWedgeBackZ = 0.6f, kWedgeTipX = 12.5f, kWedgeTipZ = 4.0f;
constexpr float kWedgeHeight = 1.1f;

// Windows: sills near the eye of a viewer on the floor (left wall, side
// room) or on the gallery (far wall).
constexpr float kLowSill = 0.35f, kLowHead = 1.35f;
constexpr float kHighSill = 1.8f, kHighHead = 2.65f;
constexpr float kLeftWindowZ[2] = {4.0f, -9.25f};      // centres; 1.4 m wide
constexpr float kFarWindowX[3] = {-5.0f, 0.0f, 5.0f};  // centres; 1.4 m wide
constexpr float kWindowWidth = 1.4f;
constexpr float kSideWindowX0 = 10.5f, kSideWindowX1 = 12.0f;

// The pendant lamp's bulb, over the open floor ahead of the start.
constexpr float kPendantX = -1.6f, kPendantY = 2.0f, kPendantZ = -4.75f;  // under a joist, off the line from the start

// The skylight over the middle of the hall.
constexpr float kSkyX0 = -2.0f, kSkyX1 = 2.0f, kSkyZ0 = -12.0f, kSkyZ1 = -9.0f;
constexpr float kSkyWellTop = kHallHeight + 0.6f;

}  // namespace layout
}  // namespace roomgen
