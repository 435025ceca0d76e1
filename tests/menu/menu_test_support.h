// Shared set-up of the menu tests: a clean key table and failure flag, and
// small helpers to build pointers and press keys.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "base/globals.h"
#include "menu/menu.h"

class MenuKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::memset(keys, 0, sizeof keys);
        sceneFailed = 0;
    }
    void TearDown() override {
        std::memset(keys, 0, sizeof keys);
        sceneFailed = 0;
    }
};

// A pointer that did not move this frame.
inline MenuPointer still() { return MenuPointer{}; }

// A pointer that moved onto the middle of text cell (column, row).
inline MenuPointer movedTo(int column, int row, int dx = 1) {
    MenuPointer p;
    p.moved = true;
    p.column = static_cast<float>(column) + 0.5f;
    p.row = static_cast<float>(row) + 0.5f;
    p.dx = dx;
    return p;
}
