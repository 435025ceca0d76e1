/*
 * Gives the shell's shared state its values from before start-up.
 */
#include "base/globals.h"

unsigned char keys[256] = {};
int isEnglish = 1;
unsigned char fullscreen = 1;
unsigned char windowActive = 1;
// A missing data/init.txt leaves these three as set here, so they must equal config.cpp's
// defaults.
int configWidth = 800;
int configHeight = 600;
int configColorBits = 16;
int windowWidth = 0;
int windowHeight = 0;
platform::Window* mainWindow = nullptr;
platform::Context* mainRC = nullptr;
Scene* scene = nullptr;
int sceneFailed = 0;
int outOfMemory = 0;
