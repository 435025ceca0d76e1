// Scene texts written by the test into a scratch folder, loaded without
// textures, with the model's message boxes captured.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/model.h"
#include "support/temp_dir.h"

struct CapturedMessage {
    std::string text;
    std::string caption;
};

class AseTest : public ::testing::Test {
public:
    static std::vector<CapturedMessage> messages;

protected:
    void SetUp() override;
    void TearDown() override;

    // Writes `text` to NAME in this test's scratch folder; returns its path.
    std::string write(const std::string& name, const std::string& text);
    std::string dir() const { return temp_.path() + "/"; }
    // Writes the text as scene.ase and reads it (no preparation).
    int read(const std::string& text, int loadLightmaps = 1);
    // Writes the text as scene.ase and loads it without textures.
    int load(const std::string& text, int swapAxes = 0, float scale = 1.0f);

    Model model;

private:
    TempDir temp_;
};

// A triangle object (0,0,0) (3,0,0) (0,3,0) with `extraMesh` inside its mesh
// block and `extraObject` after it.
std::string triangleObject(const std::string& name, const std::string& extraMesh = "",
                           const std::string& extraObject = "");
