// The message line: the catalogue, the text on row 1 after the tone, only Esc ending it, the
// status line coming back, and the two tones.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fake_platform.h"
#include "messages/message_line.h"
#include "screen/colour_scheme.h"
#include "screen/screen_writer.h"
#include "screen/status_line.h"
#include "screen_state.h"
#include "platform/console.h"

namespace {

const std::string Status = "Talverin Editor -- no errors detected.";

class MessageLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetScreenState();
        StatusText = PadText(MakeText<76>(Status.c_str()), 76);
        DateText = MakeDateText();
        LastMessageCode = -99;
        DrawStatusLine();  // as the running program has it
    }

    // Shows the message and leaves it standing: Ctrl-Break, the one key besides Esc that ends a
    // message, halts the program with the message still on row 1.
    static void ShowUntilBreak(MessageCode code) {
        FakeKeys({FakeBreakKey});
        try {
            ShowMessage(code);
            ADD_FAILURE() << "ShowMessage returned without Esc";
        } catch (const FakeHalt& halt) {
            EXPECT_EQ(halt.code, 255);
        }
    }
};

TEST_F(MessageLineTest, CodeZeroShowsNothingAndReadsNoKey) {
    uint8_t before[VideoBytes];
    std::memcpy(before, VideoMemory, VideoBytes);
    FakeKeys({27});
    CurrentAttribute = 0x4F00;

    EXPECT_FALSE(ShowMessage(0));
    EXPECT_EQ(LastMessageCode, 0);
    EXPECT_TRUE(FakeTones().empty());
    EXPECT_EQ(FakeNow(), 0);
    EXPECT_EQ(FakeKeysLeft(), 1);
    EXPECT_EQ(std::memcmp(before, VideoMemory, VideoBytes), 0);
    EXPECT_EQ(CurrentAttribute, 0x4F00);
}

TEST_F(MessageLineTest, StandingMessageFillsColumns1To76InEmphasisAfterTheTone) {
    CountedString<1> corner = MakeText<1>("#");
    GotoCell(77, 1);
    CurrentAttribute = 0x0700;
    PutText(corner);  // columns 77 to 80 belong to nobody: a message leaves them alone

    FakeKeys({13, 'a', '5', 0, ScanUp});
    FakeRecordScreens(true);
    ShowUntilBreak(2);

    // While the tone sounds, row 1 still shows the status line in 1Fh.
    ASSERT_GE(FakeShownScreens().size(), 1u);
    ASSERT_EQ(FakeShownScreens()[0].delay, 125);
    std::string duringTone;
    for (int column = 1; column <= 76; ++column) {
        duringTone += char(FakeShownScreens()[0].video[(column - 1) * 2]);
        EXPECT_EQ(FakeShownScreens()[0].video[(column - 1) * 2 + 1], 0x1F) << column;
    }
    EXPECT_EQ(duringTone, Status + std::string(38, ' '));

    EXPECT_EQ(LastMessageCode, 2);
    EXPECT_EQ(ScreenRow(1), "File name as typed in not found on disk - press ESC" + std::string(25, ' ') + "#   ");
    EXPECT_EQ(AttributeText(1, 1, 80, 1, {{0x4F, 'e'}, {0x07, '.'}}), std::string(76, 'e') + "....\n");
    ASSERT_EQ(FakeTones().size(), 1u);
    EXPECT_EQ(FakeTones()[0].hertz, 440);
    EXPECT_EQ(FakeTones()[0].start, 0);
    EXPECT_EQ(FakeTones()[0].length, 125);
    EXPECT_EQ(FakeNow(), 125);  // the tone ended before the keys were read, and no key took time
    EXPECT_EQ(FakeKeysLeft(), 0);
}

TEST_F(MessageLineTest, OnlyEscEndsTheMessageAndTheStatusLineComesBack) {
    FakeSetDateTime(2026, 9, 30, 13, 7, 0);
    // Enter, letters, a digit, cursor keys, F1 and an extended key whose scan code is 27.
    FakeKeys({13, 'q', 'Z', '1', 0, ScanUp, 0, ScanDown, 0, ScanF1, 8, 127, 0, 27, 27});
    EXPECT_TRUE(ShowMessage(174));
    EXPECT_EQ(FakeKeysLeft(), 0);
    EXPECT_EQ(LastMessageCode, 174);
    EXPECT_EQ(ScreenRow(1), Status + std::string(42, ' '));
    EXPECT_EQ(AttributeText(1, 1, 80, 1, {{0x1F, 'S'}, {0x07, '.'}}), std::string(76, 'S') + "....\n");
    EXPECT_EQ(ScreenText(1, 25, 80, 25), "              1:07P                 September 30, 2026\n");
    EXPECT_EQ(CurrentAttribute, ColourScheme.NormalText);
}

TEST_F(MessageLineTest, KeysTypedAheadAreSwallowedUpToTheFirstEsc) {
    FakeKeys({'y', 27, 'n'});
    EXPECT_TRUE(ShowMessage(105));
    EXPECT_EQ(FakeKeysLeft(), 1);  // the key after Esc is the caller's
}

TEST_F(MessageLineTest, EveryCodeShowsItsCatalogueText) {
    struct Case {
        MessageCode code;
        const char* text;
    };
    // A few texts quoted as the student reads them: the program's own codes, an I/O code passed
    // through, the longest text, and codes that have no text.
    constexpr Case cases[] = {
        {2, "File name as typed in not found on disk"},
        {101, "Drive not ready"},
        {104, "Cannot assign file name; exiting"},
        {105, "No file opened yet. Use Open/Open first"},
        {171, "Read error"},
        {174, "Use Open /Open again; type name in correctly"},
        {180, "Poor score indicates you should review Learn section"},
        {1, "Error; no message found"},
        {83, "Error; no message found"},
        {150, "Error; no message found"},
        {256, "Error; no message found"},
        {-1, "Error; no message found"},
        {-2, "Error; no message found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_STREQ(MessageText(c.code), c.text);
        ShowUntilBreak(c.code);
        std::string line = std::string(c.text) + " - press ESC";
        EXPECT_EQ(ScreenRow(1), line + std::string(80 - line.size(), ' '));
        EXPECT_EQ(LastMessageCode, c.code);
    }
}

TEST_F(MessageLineTest, TwoMessagesInARowNeedTwoTonesAndTwoEscs) {
    FakeKeys({27});
    EXPECT_TRUE(ShowMessage(2));
    EXPECT_EQ(ScreenRow(1), Status + std::string(42, ' '));  // redrawn between the two
    FakeKeys({'x', 27});
    EXPECT_TRUE(ShowMessage(174));
    EXPECT_EQ(FakeKeysLeft(), 0);
    ASSERT_EQ(FakeTones().size(), 2u);
    EXPECT_EQ(FakeTones()[0].start, 0);
    EXPECT_EQ(FakeTones()[1].start, 125);
    EXPECT_EQ(FakeTones()[1].length, 125);
    EXPECT_EQ(ScreenRow(1), Status + std::string(42, ' '));
}

TEST_F(MessageLineTest, TonesSoundTheirFrequenciesForTheirFullLength) {
    ShortBeep();
    ASSERT_EQ(FakeTones().size(), 1u);
    EXPECT_EQ(FakeNow(), 125);

    AlarmTone();
    ASSERT_EQ(FakeTones().size(), 3u);
    struct Expected {
        int hertz;
        long start, length;
    };
    constexpr Expected expected[] = {
        {440, 0, 125},
        {440, 125, 120},
        {350, 245, 120},
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(FakeTones()[i].hertz, expected[i].hertz);
        EXPECT_EQ(FakeTones()[i].start, expected[i].start);
        EXPECT_EQ(FakeTones()[i].length, expected[i].length);
    }
    EXPECT_EQ(FakeNow(), 365);
}

}  // namespace
