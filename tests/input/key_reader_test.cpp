// The key reader: extended keys folded into control codes, plain keys as typed, 255 kept away
// from the menu's marker; and the cursor shape going through to the BIOS.
#include <gtest/gtest.h>

#include <vector>

#include "fake_platform.h"
#include "input/key_reader.h"
#include "platform/console.h"

namespace {

class KeyReaderTest : public ::testing::Test {
protected:
    void SetUp() override { FakeReset(); }
};

struct KeyCase {
    const char* name;
    std::vector<int> script;  // what the console delivers for one key
    uint8_t expected;
};

const KeyCase KeyCases[] = {
    {"Up", {0, ScanUp}, 5},
    {"Down", {0, ScanDown}, 24},
    {"Left", {0, ScanLeft}, 19},
    {"Right", {0, ScanRight}, 4},
    {"Del", {0, ScanDel}, 127},
    {"Home", {0, ScanHome}, 0},
    {"End", {0, ScanEnd}, 0},
    {"PgUp", {0, ScanPgUp}, 0},
    {"PgDn", {0, ScanPgDn}, 0},
    {"Ins", {0, ScanIns}, 0},
    {"F1", {0, ScanF1}, 0},
    {"F10", {0, ScanF10}, 0},
    {"extended 255", {0, 255}, 0},
    {"letter", {'a'}, 'a'},
    {"capital", {'Q'}, 'Q'},
    {"digit", {'7'}, '7'},
    {"Backspace", {8}, 8},
    {"Enter", {13}, 13},
    {"Esc", {27}, 27},
    {"Ctrl+D", {4}, 4},
    {"Ctrl+E", {5}, 5},
    {"Ctrl+S", {19}, 19},
    {"Ctrl+X", {24}, 24},
    {"character 127", {127}, 127},
    {"letter H is no scan code", {'H'}, 'H'},
    {"typed 255", {255}, 0},
};

TEST_F(KeyReaderTest, MapsEachKeyToOneByte) {
    for (const KeyCase& c : KeyCases) {
        SCOPED_TRACE(c.name);
        FakeReset();
        for (int key : c.script) FakeKeys({key});
        FakeKeys({'z'});  // a following key must stay unread
        EXPECT_EQ(ReadKeyCode(), c.expected);
        EXPECT_EQ(FakeKeysLeft(), 1);
        EXPECT_EQ(ReadKeyCode(), 'z');
    }
}

TEST_F(KeyReaderTest, ZeroIsExtendedOnlyWithAKeyBehindIt) {
    FakeKeys({0});
    EXPECT_EQ(ReadKeyCode(), 0);
    EXPECT_EQ(FakeKeysLeft(), 0);
    // Whatever waits behind a 0 is taken as its scan code, even a plain key.
    FakeKeys({0, 'z', 0, 'H'});
    EXPECT_EQ(ReadKeyCode(), 0);
    EXPECT_EQ(ReadKeyCode(), KeyUp);
    EXPECT_EQ(FakeKeysLeft(), 0);
}

TEST_F(KeyReaderTest, ExtendedKeysInARow) {
    FakeKeys({0, ScanLeft, 0, ScanDel, 'x', 0, ScanF1, 13});
    std::vector<uint8_t> codes;
    for (int i = 0; i < 5; ++i) codes.push_back(ReadKeyCode());
    EXPECT_EQ(codes, (std::vector<uint8_t>{19, 127, 'x', 0, 13}));
    EXPECT_EQ(FakeKeysLeft(), 0);
}

TEST_F(KeyReaderTest, CursorShapeGoesThroughToTheBios) {
    EXPECT_EQ(GetCursorShape(), 0x0607);
    SetCursorShape(0x2000);
    EXPECT_EQ(BiosGetCursorShape(), 0x2000);
    EXPECT_EQ(GetCursorShape(), 0x2000);
    SetCursorShape(0x0B0C);
    EXPECT_EQ(GetCursorShape(), 0x0B0C);
}

}  // namespace
