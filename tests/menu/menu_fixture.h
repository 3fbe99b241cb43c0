#pragma once
// Shared by the menu tests: the globals the menu reads put back to their start-up values, rows 2
// to 24 covered with a pattern so that what the menu writes and what it leaves stand apart, and
// a way to look at the screen while the cycle waits for a key.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "fake_platform.h"
#include "input/key_reader.h"
#include "menu/menu_bar.h"
#include "menu/menu_cycle.h"
#include "menu/menu_tables.h"
#include "menu/pull_down.h"
#include "screen/box_window.h"
#include "screen/colour_scheme.h"
#include "screen/screen_writer.h"
#include "screen/status_line.h"
#include "screen_state.h"
#include "platform/console.h"
#include "temp_directory.h"
#include "test_support.h"
#include "vocab/test_chooser.h"

constexpr uint8_t PatternAttribute = 0x1E;

// The colour scheme's menu roles, and the pattern.
inline const AttributeLegend MenuLegend = {
    {0x4F, 'n'},  // MenuNormal
    {0x0A, 'h'},  // MenuHighlight
    {0x07, 'b'},  // MenuBar
    {PatternAttribute, '.'},
};

// Covers rows 2 to 24 with '.' in the pattern attribute.
inline void FillRowsWithDots() {
    for (int row = 2; row <= 24; ++row)
        for (int column = 1; column <= ScreenColumns; ++column) {
            VideoMemory[(row - 1) * 160 + (column - 1) * 2] = '.';
            VideoMemory[(row - 1) * 160 + (column - 1) * 2 + 1] = PatternAttribute;
        }
}

// Covers rows 2 to 24 with cells that differ from their neighbours in character and attribute,
// so that a cell put back one place off shows.
inline void FillRowsWithMixedCells() {
    for (int row = 2; row <= 24; ++row)
        for (int column = 1; column <= ScreenColumns; ++column) {
            VideoMemory[(row - 1) * 160 + (column - 1) * 2] = uint8_t('A' + (column * 3 + row) % 26);
            VideoMemory[(row - 1) * 160 + (column - 1) * 2 + 1] = uint8_t(0x11 + (column + row * 5) % 0x60);
        }
}

// Rows first to last of the buffer as bytes, for exact comparisons.
inline std::string VideoRows(int first, int last) {
    return std::string(reinterpret_cast<const char*>(VideoMemory) + (first - 1) * 160, size_t(last - first + 1) * 160);
}

class MenuTest : public ::testing::Test {
  protected:
    // The Open command lists a directory of its own: a fresh temporary one, left afterwards.
    void SetUp() override {
        directory.Enter();
        std::snprintf(DirectoryMask, sizeof DirectoryMask, "%s/*.TST", directory.Path().c_str());
        ResetMenuWorld();
    }

    // A fresh machine with the state start-up leaves, the status line drawn, dots below it.
    void ResetMenuWorld() {
        ResetScreenState();
        StatusText = PadText(MakeText<76>("Talverin Editor -- no errors detected."), 76);
        DateText = MakeDateText();
        MenuTextBase = MenuTexts;
        BarLeftColumn = 1;
        BarTopRow = 1;
        TestLoaded = false;
        SetCursorShape(0x2000);  // start-up leaves the cursor hidden
        FillRowsWithDots();
        DrawStatusLine();
    }

    // Runs a cycle on the keys and stops it at the next wait for a key (by Ctrl-Break, which
    // leaves the screen as it stood), so that a test sees the cycle mid-way.
    static void RunUntilWait(std::initializer_list<int> keys) {
        FakeKeys(keys);
        FakeKeys({FakeBreakKey});
        try {
            MenuCycle();
            ADD_FAILURE() << "the cycle ended before it waited for another key";
        } catch (const FakeHalt& halt) {
            EXPECT_EQ(halt.code, 255);
        }
        EXPECT_EQ(FakeKeysLeft(), 0);
    }

    // Runs one whole cycle on the keys; every key must be used.
    static void RunCycle(std::initializer_list<int> keys) {
        FakeKeys(keys);
        MenuCycle();
        EXPECT_EQ(FakeKeysLeft(), 0);
    }

    TempDirectory directory{"quillora-menu-"};
};

