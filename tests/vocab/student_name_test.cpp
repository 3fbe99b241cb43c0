// The student's name: the box, the padded name, the prompt that cannot be cancelled, and the
// first word the test run greets the student with.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_platform.h"
#include "screen/colour_scheme.h"
#include "screen/screen_writer.h"
#include "screen_state.h"
#include "platform/console.h"
#include "test_support.h"
#include "text/class_code_page.h"
#include "vocab/student_name.h"

namespace {

CountedString<40> Name(const std::string& text) { return MakeText<40>(text.c_str()); }

class StudentNameTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetScreenState();
        FullName = {};
    }

    // Asks the name with the keys, each a character or a code.
    static std::string Ask(const std::vector<int>& keys) {
        for (int key : keys) FakeKeys({key});
        AskStudentName();
        EXPECT_EQ(FakeKeysLeft(), 0);
        return AsString(FullName);
    }

    static std::vector<int> Typed(const std::string& text, int end = Enter) {
        std::vector<int> keys(text.begin(), text.end());
        keys.push_back(end);
        return keys;
    }

    // Runs the prompt until the key script's Ctrl-Break, so the box is still on the screen.
    static void AskUntilBreak(std::vector<int> keys) {
        keys.push_back(FakeBreakKey);
        for (int key : keys) FakeKeys({key});
        try {
            AskStudentName();
            ADD_FAILURE() << "the prompt ended before Ctrl-Break";
        } catch (const FakeHalt& halt) {
            EXPECT_EQ(halt.code, 255);
        }
    }
};

TEST_F(StudentNameTest, ShowsTheBoxWithAnEmptyField) {
    AskUntilBreak({});
    EXPECT_EQ(ScreenText(10, 8, 69, 14), R"(╔══════════════════════════════════════════════════════════╗
║ Press ENTER or RETURN when finished.                     ║
║                                                          ║
║ Type in your full name:                                  ║
║                                                          ║
║                                                          ║
╚══════════════════════════════════════════════════════════╝
)");
    AttributeLegend legend = {{0x0B, 'f'}, {0x0F, '.'}, {0x4F, 'E'}};
    EXPECT_EQ(AttributeText(10, 12, 69, 12, legend), "f." + std::string(40, 'E') + std::string(17, '.') + "f\n");
    EXPECT_EQ(AttributeText(10, 9, 13, 9, legend), "f...\n");
    EXPECT_EQ(CursorColumn(), 12);
    EXPECT_EQ(CursorRow(), 12);
}

TEST_F(StudentNameTest, NameIsPaddedToForty) {
    struct Case {
        const char* name;
        std::string typed;
        std::string stored;
    };
    const std::string forty = "Maximiliana Theodora Wolkenstein-Ardenne";
    ASSERT_EQ(forty.size(), 40u);
    const Case cases[] = {
        {"two words", "Ann Lee", "Ann Lee" + std::string(33, ' ')},
        {"forty characters unchanged", forty, forty},
        {"typing stops at forty", forty + "xyz", forty},
        {"letters keep their case", "aNN lEE", "aNN lEE" + std::string(33, ' ')},
        {"characters above z are not taken", "A{n|n}~", "Ann" + std::string(37, ' ')},
        {"a leading blank is kept", " Ann", " Ann" + std::string(36, ' ')},
        {"only blanks are a name", "   ", std::string(40, ' ')},
        {"the placeholder", "`Lee", "___?___Lee" + std::string(30, ' ')},
        {"placeholders past forty are cut", "``````", std::string("___?______?______?______?______?______?___").substr(0, 40)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeReset();
        EXPECT_EQ(Ask(Typed(c.typed)), c.stored);
    }
}

TEST_F(StudentNameTest, EscAndEmptyEnterStartTheFieldAgain) {
    std::vector<int> keys = Typed("Bob", Esc);
    keys.push_back(Enter);
    for (int key : Typed("Ann")) keys.push_back(key);
    EXPECT_EQ(Ask(keys), "Ann" + std::string(37, ' '));

    // The field is shown empty again after Esc.
    FakeReset();
    AskUntilBreak(Typed("Bob", Esc));
    EXPECT_EQ(Cells(12, 12, 40), std::string(40, ' '));
    EXPECT_EQ(CellAttribute(12, 12), 0x4F);
    EXPECT_EQ(CursorColumn(), 12);
}

TEST_F(StudentNameTest, TheClasssCodePageAddsItsLettersAndRefusesAWordOfTwoAlphabets) {
    // Code page 437: nothing above "z", accented letters and Greek ones included.
    const std::string highCodes = "\x86\xE9\xC9\xFC\x82";  // Ж щ ╔ № В in code page 866
    EXPECT_EQ(Ask(Typed("Ann " + highCodes)), "Ann " + std::string(36, ' '));

    ASSERT_TRUE(BuildCodePageTable(866, ClassCodePage));
    FakeReset();
    EXPECT_EQ(Ask(Typed("Ann " + highCodes)), "Ann \x86\xE9\x82" + std::string(33, ' ')) << "letters, not ╔ or №";

    // "Иvan": Cyrillic and Latin in one word; the message stands until Esc, then the field starts
    // again. Two words of two alphabets are a name.
    FakeReset();
    std::vector<int> keys = Typed("\x88van");
    keys.push_back(Esc);
    for (int key : Typed("Ivan \x88\xA2\xA0\xAD")) keys.push_back(key);
    EXPECT_EQ(Ask(keys), "Ivan \x88\xA2\xA0\xAD" + std::string(31, ' '));
    ClassCodePage = CodePageTable{};
}

TEST_F(StudentNameTest, BoxClosesAndTheClockIsDrawn) {
    for (int i = 0; i < VideoBytes; ++i) VideoMemory[i] = uint8_t(i * 5 + i / 160);
    std::vector<uint8_t> before(VideoMemory, VideoMemory + VideoBytes);
    Ask(Typed("Ann Lee"));
    // Everything but the clock at column 14 of row 25 is as it was.
    std::vector<uint8_t> after(VideoMemory, VideoMemory + VideoBytes);
    for (int column = 14; column < 20; ++column)
        for (int byte = 0; byte < 2; ++byte) after[24 * 160 + (column - 1) * 2 + byte] = before[24 * 160 + (column - 1) * 2 + byte];
    EXPECT_EQ(after, before);
    EXPECT_EQ(Cells(14, 25, 6), " 9:05A");
}

TEST_F(StudentNameTest, FirstWord) {
    struct Case {
        const char* name;
        std::string fullName;
        std::string word;
    };
    const std::string thirty = "Abcdefghijklmnopqrstuvwxyzabcd";
    const std::string forty = "Maximiliana Theodora Wolkenstein-Ardenne";
    const Case cases[] = {
        {"two words", "Ann Lee", "Ann"},
        {"forty characters", forty, "Maximiliana"},
        {"a word of 30 letters gives 25", thirty, thirty.substr(0, 25)},
        {"a word of exactly 25 letters", thirty.substr(0, 25) + " Lee", thirty.substr(0, 25)},
        {"a leading blank and the word after it", " Ann Lee", " Ann"},
        {"only blanks give one blank", "", " "},
        {"one letter", "A Lee", "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // FirstWord is always given the padded name.
        CountedString<40> padded = Name(c.fullName);
        while (padded.length < 40) AppendChar(padded, ' ');
        EXPECT_EQ(AsString(FirstWord(padded)), c.word);
    }
}

}  // namespace
