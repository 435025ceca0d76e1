// The Scene: the application object. It owns the render target, the font,
// the frame timer, the camera, the room, the collision candidates, the two
// language menus and every run-time setting the menus edit.
//
// Contents:
//   ScenePaths        the data files a Scene reads (scene/scene_shell.h, with
//                     what the shell does with a Scene; the program chooses
//                     its files at start-up: programScenePaths,
//                     app/scene_requests.h)
//   Scene             construction and shutdown (scene.cpp), the menu table
//                     (scene_menus.cpp), one frame: update (frame_update.cpp),
//                     rendering and motion blur (frame_render.cpp), on-screen
//                     text (scene_text.cpp), screenshots (screenshot.cpp)
//   physicsState      the viewer's motion, kept outside the Scene so that it
//                     survives a display-mode switch (viewer_motion.h)
//
// Contract:
// - Constructed after the window and its OpenGL context exist, with that
//   context current; destroyed before the window goes, with it still current.
//   A construction that fails has shown its message box and set
//   `sceneFailed`; the constructor still completes and the destructor works
//   on whatever was built.
// - One frame (`runFrame`) draws the room into the render target, blends it
//   over the window's previous image with the "Motion blur" opacity, writes
//   the print-out into that image (screenshots are read from it), then the
//   frame rate, help page and menu over the presented copy only, where they
//   leave no trail. The caller swaps.
// - Units: metres, seconds, radians (camera), degrees only for the walkable
//   slope; window sizes in pixels; text in the font's 800 x 600 cell space.
// - Input is the global `keys` table and the platform's cursor and clock;
//   everything else arrives through the fields below.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/room_scale.h"  // kRoomScale: the room file's tenths of a metre to metres
#include "base/timer.h"
#include "gl/render_target.h"
#include "model/model.h"
#include "model/visible_objects.h"
#include "model/model_draw_cache.h"
#include "physics/collision.h"
#include "physics/collision_index.h"
#include "physics/frame_collision.h"
#include "math/vec3.h"
#include "scene/scene_shell.h"
#include "scene/viewer_motion.h"
#include "scenefile/scene_file.h"

class Font;
class Camera;
class Menu;

// The perspective's vertical field of view, degrees.
constexpr float kFieldOfViewDegrees = 45.0f;
// The far plane of the shipped room, metres; a larger scene opened by name
// gets one that reaches across it.
constexpr float kRoomFarPlane = 100.0f;

class Scene {
public:
    Scene();  // the program's own files
    explicit Scene(const ScenePaths& paths);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // ---- Start-up pieces (scene.cpp)
    // New client size in pixels: recorded in windowWidth / windowHeight, then
    // the projection for it.
    void resize(int width, int height);
    // Viewport (0, 0, width, height) (a height of 0 counts as 1) and a
    // 45-degree perspective for width / height, near 0.1, far `farPlane`;
    // leaves the model-view matrix current and identity.
    void setProjection(int width, int height);
    // The fixed OpenGL state of the window's context, and its first viewport.
    void setupGLState();
    // textureFilter from the configuration file; 1 when the file was read.
    int readTextureFilter(const char* path);

    // Loads the scene file and its textures again into `aside`. On success
    // the new room takes the old one's place (`aside` then holds the old
    // room) and the camera, menus and settings stay as they are. On failure
    // the room stays and `aside` holds what was read, with its lastError;
    // the loader has shown its message, and `sceneFailed` is as it was. A
    // scene without geometry fails (no box: lastError says so), and so does
    // one whose collision data finds no memory (a box says so).
    bool reloadModel(Model& aside);
    const ScenePaths& files() const { return paths_; }

    // ---- Start view (scene_start_view.cpp)
    // For a scene opened by name, called once the menus are built: the camera
    // at the scene's first camera, else at the framing view of its bounds
    // (scene/start_view.h); the far plane and the walking speed for the
    // scene's size; gravitation off, with one line on standard error, when
    // nothing lies under the viewer.
    void startAtSceneView();
    // The framing key (F2, any time): the framing view of the scene as it is
    // now, the viewer at rest, gravitation off when nothing lies under it.
    void frameWholeScene();

    // ---- One frame (frame_update.cpp and the files it calls)
    void runFrame();

    // ---- Text (scene_text.cpp): each brackets itself with beginText/endText.
    void printVector(int column, int row, const Vec3& vector, const char* label);
    void printNumber(int column, int row, int value, const char* label);

    // ---- Screenshot (screenshot.cpp): the rectangle of the window (origin
    // lower left, pixels) into the first free screenNNN.bmp. Nothing is
    // reported when it cannot be written.
    void saveScreenshot(int x, int y, int width, int height);

    // The menu of the current language.
    Menu& currentMenu();

    // ---- Fields, in construction order
    RenderTarget renderTarget;  // first: constructed first, destroyed last
    std::unique_ptr<Font> font;
    Timer timer;
    std::unique_ptr<Camera> camera;
    Model model;
    scenefile::SceneInfo sceneInfo;  // the room's lights, cameras, bounds and the files it was read from
    float frameRate = 200.0f;        // 1 / frameTime: what the camera speed is divided by
    float frameTime = 0.005f;        // seconds the previous frame took: the physics step
    float fpsTime = 0.0f;            // averaging state of the frame-rate display
    float fpsFrames = 0.0f;
    float fpsShown = 0.0f;
    float farPlane = 100.0f;                            // far clipping distance, metres
    int textureFilter = 2;                              // 0..3, handed to model loading
    std::vector<CollisionTriangle> candidateTriangles;  // near the viewer, refilled every frame
    CollisionIndex collisionIndex;  // for the gathering; built with the room, before it is walked in
    FrameCollision frameCollision;  // the collision step's scratch: its fast route
    ModelDrawCache drawCache;       // the room's drawing, recorded once per set of options
    VisibleObjects visibleObjects;  // the objects a frame draws: those in view
    std::unique_ptr<Menu> menuEnglish;
    std::unique_ptr<Menu> menuSlovak;
    int menuShown = 1;

    // Settings bound to menu items.
    int showHelp = 0;
    int baseTexture = 1;
    int lightmap = 1;
    int setLightPosition = 0;
    int cullFace = 1;
    int printVariables = 0;
    int multitexturing = 0;  // 1 at start when the driver has multitexturing
    int texturing = 1;
    int useMaterial = 0;
    int wireFrame = 0;
    int lighting = 0;
    int normalPerSurface = 0;
    int drawNormalVectors = 0;
    int collision = 1;
    int useSimpleCollision = 0;
    int gravitation = 1;
    int moveWhileFlying = 0;
    int jumpWhileFlying = 0;
    int switchLanguage = 0;
    float gravity = 9.81f;      // m/s^2
    float jumpHeight = 1.5f;    // m
    float sphereRadius = 0.5f;  // m
    float motionBlur = 0.18f;   // opacity of the new frame over the old picture
    int anisotropy = 1;

    int appliedAnisotropy = 1;  // the level last handed to the extension layer
    char textBuffer[116] = {};  // scratch for formatted numbers

    // Timing and test seam (the timedemo, the soak): when set, called in
    // every frame once the target is cleared, once the viewer has moved
    // (collision comes next), and once the update, the room's drawing and
    // the compositing are done.
    enum FrameStage { kCleared, kMoved, kUpdated, kRoomDrawn, kComposited, kFrameStages };
    void (*stageObserver)(FrameStage stage) = nullptr;

private:
    void construct();
    bool checkExtensions();
    void buildMenu(Menu& menu, bool english);  // scene_menus.cpp
    void createRenderTarget();
    void leaveGravityOnlyOverGround(const char* view);

    // Frame stages, in frame order.
    void beginRenderTarget();      // frame_render.cpp
    void switchLanguageIfAsked();  // frame_update.cpp
    void toggleMenuIfAsked();
    void applyAnisotropy();
    void frameSceneIfAsked();
    void moveViewer();
    void collide();
    void drawRoom();  // frame_render.cpp
    void composite();
    void printLiveVariables();  // scene_text.cpp
    void measureFrameTime();    // frame_update.cpp
    void printFrameRate();      // scene_text.cpp
    void printHelpPage();

    ScenePaths paths_;
};

// Whether the room has a face to draw and collide with: an object with
// vertices and faces.
bool hasGeometry(const Model& model);

// One quadrilateral as a triangle strip: origin, origin + edgeU, origin +
// edgeV, origin + edgeU + edgeV, with texture coordinates (0,0), (1,0),
// (0,1), (1,1) and one normal for all four.
void drawQuad(Vec3 origin, Vec3 normal, Vec3 edgeU, Vec3 edgeV);
