// The field editor: the result for each way of typing, the field as it is drawn, and the
// hardware cursor on the insertion point while editing and given back afterwards.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fake_platform.h"
#include "input/key_reader.h"
#include "input/line_editor.h"
#include "screen/screen_writer.h"
#include "platform/console.h"
#include "test_support.h"

namespace {

// Scripts keys into the fake console, runs EditLine until an ending key, and checks the returned
// text, the drawn cells and the cursor separately. Two tables hold the ways of typing, one with
// the expected text and one with the expected cursor column; their loops reset the console and set
// the accepted characters before each edit. A script must end in Enter, Esc or the break key,
// because an edit that asks for more fails in ReadKey.
constexpr uint16_t FieldAttribute = 0x4F00;
// Differs from the 0x0607 after a reset and from the 0x2000 a test sets, so the cursor tests can
// tell which shape is showing.
constexpr uint16_t EditingShape = 0x0D0E;

enum class Accepted { StudentName, TestName };

void UseAccepted(Accepted which) {
    // The set is shared and the ranges only add to it, so characters of the previous case would
    // stay accepted without this.
    ClearSet(AcceptedChars);
    if (which == Accepted::StudentName) {
        IncludeRange(AcceptedChars, ' ', 'z');
    } else {
        IncludeRange(AcceptedChars, '0', '9');
        IncludeRange(AcceptedChars, 'A', 'Z');
        // Small letters belong here too: a case with upperCase types them and expects capitals
        // back.
        IncludeRange(AcceptedChars, 'a', 'z');
    }
}

CountedString<76> Text(const std::string& text) { return MakeText<76>(text.c_str()); }

class LineEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        FakeReset();
        NormalCursorShape = EditingShape;
        CurrentAttribute = FieldAttribute;
        ScreenOffset = 0;
        UseAccepted(Accepted::StudentName);
    }
};

constexpr int Grave = '`';
// An extended key is two script entries, 0 and then the scan code. These vectors must stand above
// the tables, which copy them while the globals are initialised in order.
const std::vector<int> Left = {0, ScanLeft}, Right = {0, ScanRight}, Del = {0, ScanDel};

// Keys as a script: plain codes, texts and extended pairs, in order.
struct Keys {
    std::vector<int> codes;
    // Joins the parts end to end, so {Left, Typed("C"), {Enter}} becomes 0, 4Bh, 'C', 13; {} is a
    // script without keys.
    Keys(std::initializer_list<std::vector<int>> parts) {
        for (const auto& part : parts) codes.insert(codes.end(), part.begin(), part.end());
    }
};
std::vector<int> Typed(const char* text) { return std::vector<int>(text, text + std::strlen(text)); }

std::string Repeated(const std::string& part, int times) {
    std::string whole;
    for (int i = 0; i < times; ++i) whole += part;
    return whole;
}

struct EditCase {
    const char* name;
    std::string initial;
    int maxLength;
    bool upperCase;
    Accepted accepted;
    Keys keys;
    std::string expected;
};

// As long as a CountedString<76> can hold; the three letters show which part was moved or cut off.
const std::string Abc76 = std::string(26, 'a') + std::string(25, 'b') + std::string(25, 'c');

// The insertion point counts from 1, so it is 67 behind 66 characters. A typed character as the
// first key replaces the initial text, unless the field is full; after Left or Right it is
// inserted. The placeholder of seven characters ignores maxLength but is refused past point 67.
// Ten of them fit: the tenth starts at point 64, the eleventh would at 71. In the full text, ten
// Lefts bring the point from 77 to 67, and 66 + 7 leave room for 3 of the 10 characters behind it,
// up to 76.
const EditCase EditCases[] = {
    {"Esc after typing", "", 40, false, Accepted::StudentName, {Typed("Ann"), {Esc}}, "\x1B"},
    {"Esc as the first key", "AB", 8, true, Accepted::TestName, {{Esc}}, "\x1B"},
    {"Enter on an empty field", "", 8, true, Accepted::TestName, {{Enter}}, ""},
    {"Enter keeps the initial text", "AB", 8, true, Accepted::TestName, {{Enter}}, "AB"},
    {"first typed key replaces the initial text", "AB", 8, true, Accepted::TestName, {Typed("C"), {Enter}}, "C"},
    {"Left first, then C", "AB", 8, true, Accepted::TestName, {Left, Typed("C"), {Enter}}, "ACB"},
    {"Ctrl+S moves left", "AB", 8, true, Accepted::TestName, {{19}, Typed("C"), {Enter}}, "ACB"},
    {"Ctrl+D moves right", "AB", 8, true, Accepted::TestName, {Left, Left, {4}, Typed("C"), {Enter}}, "ACB"},
    {"full field ignores the first key", "ABCDEFGH", 8, true, Accepted::TestName, {Typed("X"), {Enter}}, "ABCDEFGH"},
    {"typing stops at the field's width", "", 8, true, Accepted::TestName, {Typed("ABCDEFGHIJ"), {Enter}}, "ABCDEFGH"},
    {"Right at the end does nothing", "AB", 8, true, Accepted::TestName, {Right, Typed("C"), {Enter}}, "ABC"},
    {"Left at the start does nothing", "AB", 8, true, Accepted::TestName, {Left, Left, Left, Typed("C"), {Enter}}, "CAB"},
    {"Backspace at the start does nothing", "AB", 8, true, Accepted::TestName, {Left, Left, {Bs}, Typed("C"), {Enter}}, "CAB"},
    {"Backspace deletes before the point", "ABC", 8, true, Accepted::TestName, {Left, {Bs}, {Enter}}, "AC"},
    {"Del at the end does nothing", "AB", 8, true, Accepted::TestName, {Del, Typed("C"), {Enter}}, "ABC"},
    {"Del deletes at the point", "ABC", 8, true, Accepted::TestName, {Left, Left, Del, {Enter}}, "AC"},
    {"typing in the middle", "AC", 8, true, Accepted::TestName, {Left, Typed("BX"), {Enter}}, "ABXC"},
    {"Home, End, PgUp, PgDn, Ins and F-keys do nothing", "AB", 8, true, Accepted::TestName,
     {{0, ScanHome, 0, ScanEnd, 0, ScanPgUp, 0, ScanPgDn, 0, ScanIns, 0, ScanF1, 0, ScanF10}, Typed("C"), {Enter}},
     "ABC"},
    {"upper case: letters capitalised, - and blank ignored", "", 8, true, Accepted::TestName,
     {Typed("lesson-1 x"), {Enter}}, "LESSON1X"},
    {"letters keep their case", "", 40, false, Accepted::StudentName, {Typed("Ann Lee"), {Enter}}, "Ann Lee"},
    {"characters above z are not taken", "", 40, false, Accepted::StudentName, {Typed("a{|}~b"), {Enter}}, "ab"},
    {"typed 255 is not taken", "", 40, false, Accepted::StudentName, {{255}, Typed("a"), {Enter}}, "a"},
    {"grave accent gives the placeholder", "", 40, false, Accepted::StudentName, {{Grave}, {Enter}}, "___?___"},
    {"grave accent twice on an 8-wide field", "", 8, true, Accepted::TestName, {{Grave, Grave}, {Enter}},
     "___?______?___"},
    {"no typing past the width after placeholders", "", 8, true, Accepted::TestName, {{Grave, Grave}, Typed("A"), {Enter}},
     "___?______?___"},
    {"grave accent as first key keeps the initial text", "AB", 8, true, Accepted::TestName, {{Grave}, {Enter}},
     "AB___?___"},
    {"grave accent inside the text", "AB", 8, true, Accepted::TestName, {Left, {Grave}, Typed("C"), {Enter}},
     "A___?___B"},
    {"grave accent at point 67", std::string(66, 'x'), 76, false, Accepted::StudentName, {{Grave}, {Enter}},
     std::string(66, 'x') + "___?___"},
    {"grave accent at point 68 does nothing", std::string(67, 'x'), 76, false, Accepted::StudentName,
     {{Grave}, {Enter}}, std::string(67, 'x')},
    {"placeholder into a full text cuts it at 76", Abc76, 76, false, Accepted::StudentName,
     {Left, Left, Left, Left, Left, Left, Left, Left, Left, Left, {Grave}, {Enter}},
     Abc76.substr(0, 66) + "___?___" + Abc76.substr(66, 3)},
    {"ten placeholders; the eleventh would start past point 67", "", 40, false, Accepted::StudentName,
     {{Grave, Grave, Grave, Grave, Grave, Grave, Grave, Grave, Grave, Grave, Grave}, {Enter}},
     Repeated("___?___", 10)},
};

TEST_F(LineEditorTest, ResultForEachWayOfTyping) {
    for (const EditCase& c : EditCases) {
        SCOPED_TRACE(c.name);
        FakeReset();
        UseAccepted(c.accepted);
        for (int key : c.keys.codes) FakeKeys({key});
        CountedString<76> result = EditLine(3, 5, c.maxLength, Text(c.initial), c.upperCase);
        EXPECT_EQ(AsString(result), c.expected);
        // An edit that stopped before its ending key, with the right text by chance, would show
        // here.
        EXPECT_EQ(FakeKeysLeft(), 0);
    }
}

TEST_F(LineEditorTest, DrawsTheFieldInTheCallersAttribute) {
    VideoMemory[(23 - 1) * 160 + (46 - 1) * 2] = '#';  // the cell just after the field
    FakeKeys({'A', 'B', 'C', Bs, Enter});
    UseAccepted(Accepted::TestName);
    EditLine(38, 23, 8, Text(""), true);
    // Drawn last before Enter: "AB" and six blanks, the C rubbed out by the full redraw.
    EXPECT_EQ(ScreenRow(23).substr(36, 11), " AB      # ");
    // Columns 38 to 45 are the field; the # at 46 still has 07h, so the padding and its attribute
    // stop at the field's width.
    EXPECT_EQ(AttributeText(37, 23, 47, 23, {{0x07, '.'}, {0x4F, 'E'}}), ".EEEEEEEE..\n");
    EXPECT_EQ(ScreenOffset, (23 - 1) * 160 + (46 - 1) * 2);
    EXPECT_EQ(CurrentAttribute, FieldAttribute);
}

TEST_F(LineEditorTest, ShowsTheInitialText) {
    FakeKeys({Enter});
    EditLine(12, 12, 40, Text("Ann"), false);
    // From column 11 on: one blank before the field, Ann, 37 blanks that fill the field and 3
    // behind it. The blanks look alike, so the attributes below prove where the field ends.
    EXPECT_EQ(ScreenRow(12).substr(10, 44), " Ann" + std::string(40, ' '));
    EXPECT_EQ(AttributeText(11, 12, 52, 12, {{0x07, '.'}, {0x4F, 'E'}}), "." + std::string(40, 'E') + ".\n");
}

TEST_F(LineEditorTest, PlaceholderRunsPastTheField) {
    UseAccepted(Accepted::TestName);
    FakeKeys({Grave, Grave, Enter});
    EditLine(38, 23, 8, Text(""), true);
    EXPECT_EQ(ScreenText(38, 23, 80, 23), "___?______?___\n");
    // Two placeholders take 14 cells, columns 38 to 51, six more than the field's 8, and the extra
    // ones carry the field's attribute too.
    EXPECT_EQ(AttributeText(37, 23, 52, 23, {{0x07, '.'}, {0x4F, 'E'}}), ".EEEEEEEEEEEEEE.\n");
    EXPECT_EQ(ScreenOffset, (23 - 1) * 160 + (52 - 1) * 2);
}

// Ctrl-Break halts inside ReadKey, where the editor has just placed the cursor for that key.
struct CursorCase {
    const char* name;
    std::string initial;
    Keys keys;
    // The field's first column, 38, plus the characters before the insertion point: 41 behind ABC,
    // 52 behind two placeholders of seven.
    int column;
};

const CursorCase CursorCases[] = {
    {"empty field", "", {}, 38},
    {"after the initial text", "ABC", {}, 41},
    {"after typing", "", {Typed("AB")}, 40},
    {"after Left", "", {Typed("AB"), Left}, 39},
    {"at the start", "AB", {Left, Left, Left}, 38},
    {"after Backspace", "ABC", {{Bs}}, 40},
    {"after the placeholder", "", {{Grave}}, 45},
    {"past the field after two placeholders", "", {{Grave, Grave}}, 52},
};

TEST_F(LineEditorTest, CursorStaysOnTheInsertionPoint) {
    for (const CursorCase& c : CursorCases) {
        SCOPED_TRACE(c.name);
        FakeReset();
        UseAccepted(Accepted::TestName);
        for (int key : c.keys.codes) FakeKeys({key});
        // Enter would hand the cursor back before the test could look; the break leaves EditLine
        // by an exception, with the cursor as it stood for this key.
        FakeKeys({FakeBreakKey});
        try {
            EditLine(38, 23, 8, Text(c.initial), true);
            ADD_FAILURE() << "the edit ended without Ctrl-Break";
        } catch (const FakeHalt&) {
        }
        EXPECT_EQ(CursorColumn(), c.column);
        EXPECT_EQ(CursorRow(), 23);
        EXPECT_EQ(GetCursorShape(), EditingShape);
    }
}

TEST_F(LineEditorTest, GivesTheCursorBackAfterEnterAndEsc) {
    for (int endKey : {Enter, Esc}) {
        SCOPED_TRACE(endKey);
        FakeReset();
        // A place outside the field and a shape unlike EditingShape, so that a cursor left by the
        // editor cannot pass for one given back.
        MoveCursor(70, 4);
        SetCursorShape(0x2000);
        FakeKeys({'A', 0, ScanLeft, endKey});
        EditLine(12, 12, 40, Text(""), false);
        EXPECT_EQ(CursorColumn(), 70);
        EXPECT_EQ(CursorRow(), 4);
        EXPECT_EQ(GetCursorShape(), 0x2000);
    }
}

}  // namespace
