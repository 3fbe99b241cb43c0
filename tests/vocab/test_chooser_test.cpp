// The Open command over real files in a fresh directory: the listing's places and pages, the
// test-name prompt, cancelling, and a failed load keeping the earlier test whole.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "fake_platform.h"
#include "screen/colour_scheme.h"
#include "screen/screen_writer.h"
#include "screen/status_line.h"
#include "screen_state.h"
#include "platform/console.h"
#include "temp_directory.h"
#include "test_support.h"
#include "vocab/test_chooser.h"
#include "vocab/test_file.h"

namespace {

// A test record whose four choices are "choice 1" to "choice 4".
std::string Record(const std::string& question, char answer) {
    return TestRecord(question, {"choice 1", "choice 2", "choice 3", "choice 4"}, std::string(1, answer));
}

// Gives each test its own directory and puts the globals that the chooser and the loader change
// back to a known state, so no test depends on an earlier one.
class TestChooserTest : public ::testing::Test {
protected:
    TempDirectory scratch{"chooser"};
    // Must stay declared after scratch: members are initialised in declaration order, and this one
    // reads scratch.Path().
    const std::string directory{scratch.Path()};

    void SetUp() override {
        ResetScreenState();
        StatusText = MakeText<76>("Status");
        DateText = MakeText<18>("September 30, 2026");
        TestName = {};
        TestFileName = {};
        TestLoaded = false;
        FileChosen = false;
        ItemCount = 0;
        std::memset(TestItems, 0, sizeof TestItems);
        // The empty name lets a test tell that a cancelled prompt left TestFile alone.
        TestFile = RecordFile{"", 0, -1};

        scratch.Enter();
        // The mask holds the full directory path, while the chosen TestFile.name is expected to be
        // a bare name such as LESSON1.TST.
        UseMask(directory);
    }

    static void UseMask(const std::string& where) {
        std::string mask = where + "/*.TST";
        // Strictly less, to leave room for the terminating null. A failed ASSERT returns from this
        // helper alone, which skips the copy.
        ASSERT_LT(mask.size(), sizeof DirectoryMask);
        std::strcpy(DirectoryMask, mask.c_str());
    }

    // The questions carry the file's name and a number from 1, such as "OLD.TST question 2", so a
    // check can tell which file an item came from. With 0 records the file is empty; tail adds raw
    // bytes after the last whole record.
    void WriteTest(const std::string& name, int records, const std::string& tail = "") {
        std::string bytes;
        for (int i = 1; i <= records; ++i) bytes += Record(name + " question " + std::to_string(i), '1');
        WriteFileBytes(directory + "/" + name, bytes + tail);
    }

    // The ".TST" names in the order the directory gives them, as the search meets them.
    std::vector<std::string> DirectoryOrder(const std::string& where) {
        // The names are not sorted, since readdir promises no order; the tests compare the listing
        // with this sequence and not with the order of creation.
        std::vector<std::string> names;
        DIR* listing = opendir(where.c_str());
        while (dirent* entry = readdir(listing)) {
            std::string name = entry->d_name;
            // The length check drops a file called just ".TST", which has nothing before the
            // extension.
            if (name.size() > 4 && name.ends_with(".TST")) names.push_back(name);
        }
        closedir(listing);
        return names;
    }

    // Runs the chooser until the key script's Ctrl-Break, so the box is still on the screen.
    static void ChooseUntilBreak() {
        // Queued behind any keys the test has already given, so those are used first and the break
        // arrives at whatever the chooser asks next.
        FakeKeys({FakeBreakKey});
        try {
            ChooseTestFile();
            ADD_FAILURE() << "the chooser ended before Ctrl-Break";
        } catch (const FakeHalt& halt) {
            EXPECT_EQ(halt.code, 255);
        }
    }
};

// Where name k (from 1) of a page is written.
int SlotColumn(int k) { return 5 + 14 * ((k - 1) % 5); }
// Ten rows of five, 13 to 22: name 5 is still on row 13, name 6 starts row 14, and name 50 gives
// 13 + 49 / 5 = 22 at column 5 + 14 * 4 = 61.
int SlotRow(int k) { return 13 + (k - 1) / 5; }

// One entry has the wrong extension and the other matches the mask but is a directory; neither may
// be listed.
TEST_F(TestChooserTest, NoEntriesWhenNothingMatches) {
    WriteFileBytes(directory + "/NOTES.TXT", "x");
    std::filesystem::create_directory(directory + "/OLD.TST");
    ChooseUntilBreak();
    EXPECT_EQ(ScreenText(3, 10, 74, 24), R"(╔══════════════════════════════════════════════════════════════════════╗
║ Vocabulary files on disk:                                            ║
║                                                                      ║
║                                                                      ║
║                                                                      ║
║                                                                      ║
║    No entries                                                        ║
║                                                                      ║
║                                                                      ║
║                                                                      ║
║                                                                      ║
║                                                                      ║
║                                                                      ║
║  Name of file to open or create:                                     ║
╚══════════════════════════════════════════════════════════════════════╝
)");
    AttributeLegend legend = {{0x0B, 'f'}, {0x0F, '.'}, {0x4F, 'E'}};
    // The 25 emphasised cells from column 5 are exactly the heading's length, so the colour must
    // not run on to the frame.
    EXPECT_EQ(AttributeText(3, 11, 46, 11, legend), "f.EEEEEEEEEEEEEEEEEEEEEEEEE.................\n");
    EXPECT_EQ(AttributeText(3, 16, 20, 16, legend), "f....EEEEEEEEEE...\n");
    // The prompt in NormalText, the empty eight-cell field in Emphasis after it.
    EXPECT_EQ(AttributeText(5, 23, 46, 23, legend), std::string(33, '.') + "EEEEEEEE.\n");
    // The prompt ends at column 36 and one blank follows, so the field takes columns 38 to 45 with
    // the cursor on its first cell.
    EXPECT_EQ(CursorColumn(), 38);
    EXPECT_EQ(CursorRow(), 23);
}

// A directory that cannot be found is shown like an empty one, and the prompt still comes up.
TEST_F(TestChooserTest, NoEntriesWhenTheDirectoryIsGone) {
    UseMask(directory + "/gone");
    ChooseUntilBreak();
    EXPECT_EQ(Cells(8, 16, 10), "No entries");
}

TEST_F(TestChooserTest, SevenNamesFiveToARow) {
    const std::vector<std::string> created = {"LESSON1.TST", "A.TST", "ABCDEFGH.TST", "WORDS.TST", "B2.TST",
                                              "FRENCH.TST", "Z.TST"};
    for (const std::string& name : created) WriteTest(name, 1);
    std::vector<std::string> order = DirectoryOrder(directory);
    // Stops the test here if the counts differ, because the loop below indexes order by position.
    ASSERT_EQ(order.size(), created.size());
    ChooseUntilBreak();

    const int columns[] = {5, 19, 33, 47, 61, 5, 19};
    const int rows[] = {13, 13, 13, 13, 13, 14, 14};
    for (int k = 1; k <= 7; ++k) {
        SCOPED_TRACE(order[size_t(k - 1)]);
        // The name padded to 12 cells; the two cells after it (up to the frame) stay blank.
        EXPECT_EQ(Cells(columns[k - 1], rows[k - 1], 12), Padded(order[size_t(k - 1)], 12));
        // The fifth name starts at column 61, so its cells end at 72; then come one blank at 73
        // and the frame's right side at 74.
        EXPECT_EQ(Cells(columns[k - 1] + 12, rows[k - 1], 2), k == 5 ? " \xBA" : "  ");
        EXPECT_EQ(CellAttribute(columns[k - 1], rows[k - 1]), 0x0F);
    }
    EXPECT_EQ(Cells(33, 14, 40), std::string(40, ' '));
    EXPECT_EQ(Cells(5, 15, 68), std::string(68, ' '));
    EXPECT_EQ(Cells(8, 16, 10), std::string(10, ' '));  // no "No entries"
}

TEST_F(TestChooserTest, PausesAfterFiftyNames) {
    // Empty files are enough, as the listing shows names without loading the tests.
    for (int i = 1; i <= 50; ++i) WriteTest('T' + std::to_string(i) + ".TST", 0);
    std::vector<std::string> order = DirectoryOrder(directory);
    ASSERT_EQ(order.size(), 50u);

    // Ctrl-Break as the pause's key: the full page and the pause text are on the screen.
    ChooseUntilBreak();
    for (int k = 1; k <= 50; ++k) EXPECT_EQ(Cells(SlotColumn(k), SlotRow(k), 12), Padded(order[size_t(k - 1)], 12));
    // Fourteen cells from column 61 reach the frame at 74, so this also shows that the last name
    // does not overwrite it.
    EXPECT_EQ(Cells(61, 22, 14), Padded(order[49], 12) + " \xBA") << "the fiftieth name, last on row 22";
    EXPECT_EQ(Cells(5, 23, 25), "Press any key to continue");
    EXPECT_EQ(CellAttribute(5, 23), 0x4F);

    // Any key goes on: the listing area is empty, and row 23 keeps the pause text's first
    // letter in front of the prompt, as it always did.
    FakeReset();
    // This key ends the pause and the break then meets the name prompt, although no fifty-first
    // name follows the full page.
    FakeKeys({'x'});
    ChooseUntilBreak();
    // Columns 4 to 73 are the whole inside of the frame.
    for (int row = 12; row <= 22; ++row) EXPECT_EQ(Cells(4, row, 70), std::string(70, ' ')) << "row " << row;
    EXPECT_EQ(Cells(4, 23, 33), " PName of file to open or create:");
    EXPECT_EQ(FakeKeysLeft(), 0);
}

TEST_F(TestChooserTest, FiftyFirstNameStartsTheNextPage) {
    for (int i = 1; i <= 51; ++i) WriteTest('T' + std::to_string(i) + ".TST", 0);
    std::vector<std::string> order = DirectoryOrder(directory);
    ASSERT_EQ(order.size(), 51u);
    FakeKeys({'x'});
    ChooseUntilBreak();
    // The fifty-first name, at index 50, takes the first slot again; the checks after it make sure
    // that nothing of the first page remains beside or below it.
    EXPECT_EQ(Cells(5, 13, 14), Padded(order[50], 12) + "  ");
    EXPECT_EQ(Cells(19, 13, 54), std::string(54, ' '));
    EXPECT_EQ(Cells(5, 14, 68), std::string(68, ' '));
}

TEST_F(TestChooserTest, ListsALongDirectoryWhole) {
    std::string deep = directory + "/a directory name well past forty characters";
    std::filesystem::create_directory(deep);
    WriteFileBytes(deep + "/LESSON1.TST", Record("q", '1'));
    UseMask(deep);
    // Guards the point of the test: with a mask of 40 characters or fewer, a cut-off path would go
    // unnoticed.
    ASSERT_GT(std::strlen(DirectoryMask), 40u);
    ChooseUntilBreak();
    EXPECT_EQ(Cells(5, 13, 14), "LESSON1.TST   ");
    EXPECT_EQ(Cells(8, 16, 10), std::string(10, ' '));
}

TEST_F(TestChooserTest, TypedNameInSmallLettersLoadsTheTest) {
    WriteTest("LESSON1.TST", 3);
    FakeType("lesson1");
    FakeKeys({Enter});
    // OpenTest runs the chooser and then the load, where ChooseTestFile alone stops once a name is
    // chosen. The typed "lesson1" is expected in capitals, with ".TST" added for the file name.
    OpenTest();
    EXPECT_EQ(AsString(TestName), "LESSON1");
    EXPECT_EQ(AsString(TestFileName), "LESSON1.TST");
    EXPECT_STREQ(TestFile.name, "LESSON1.TST");
    EXPECT_TRUE(FileChosen);
    EXPECT_TRUE(TestLoaded);
    EXPECT_EQ(ItemCount, 3);
    EXPECT_EQ(AsString(TestItems[2].Question), "LESSON1.TST question 3");
    // The box is gone and the clock drawn (09:05 in the morning).
    EXPECT_EQ(ScreenText(1, 10, 80, 24), std::string(15, '\n'));
    EXPECT_EQ(Cells(14, 25, 6), " 9:05A");
    EXPECT_EQ(FakeKeysLeft(), 0);
}

TEST_F(TestChooserTest, PromptTakesEightLettersAndDigitsOnly) {
    // Dropping the hyphen, the dot and the blank leaves "abcde12345", and the field is full after
    // eight characters: ABCDE123.
    FakeType("ab-c.d e12345");
    FakeKeys({Enter});
    ChooseTestFile();
    EXPECT_TRUE(FileChosen);
    EXPECT_STREQ(TestFile.name, "ABCDE123.TST");
    // Only a successful load names the test.
    EXPECT_EQ(TestName.length, 0);
    EXPECT_EQ(TestFileName.length, 0);
}

TEST_F(TestChooserTest, TwoPlaceholdersGiveTheirFirstEight) {
    // One backquote stands for the seven characters "___?___". Two make fourteen, and the first
    // eight are that text and one more underscore. The question mark gets in this way though the
    // prompt takes letters and digits.
    FakeKeys({'`', '`', Enter});
    ChooseTestFile();
    EXPECT_TRUE(FileChosen);
    EXPECT_STREQ(TestFile.name, "___?____.TST");
}

TEST_F(TestChooserTest, CancelledPromptRestoresTheScreenAndKeepsTheTest) {
    WriteTest("OLD.TST", 2);
    FakeType("old");
    FakeKeys({Enter});
    OpenTest();
    ASSERT_TRUE(TestLoaded);
    // A pattern that changes from byte to byte and shifts with each 160-byte row, so cells put
    // back in the wrong place, or not at all, show up in the comparison.
    for (int i = 0; i < VideoBytes; ++i) VideoMemory[i] = uint8_t(i * 7 + i / 160);
    std::vector<uint8_t> before(VideoMemory, VideoMemory + VideoBytes);

    struct Cancel {
        const char* name;
        std::vector<int> keys;
    };
    // Enter on an empty field counts as cancelling here, the same as Esc after some letters.
    const Cancel cancels[] = {{"Esc", {'n', 'e', 'w', Esc}}, {"Enter on an empty field", {Enter}}};
    for (const Cancel& cancel : cancels) {
        SCOPED_TRACE(cancel.name);
        for (int key : cancel.keys) FakeKeys({key});
        OpenTest();
        EXPECT_FALSE(FileChosen);
        EXPECT_TRUE(TestLoaded);
        EXPECT_EQ(AsString(TestName), "OLD");
        EXPECT_EQ(AsString(TestFileName), "OLD.TST");
        EXPECT_EQ(ItemCount, 2);
        EXPECT_EQ(AsString(TestItems[0].Question), "OLD.TST question 1");
        // All of the video memory is compared, row 25 included, so a clock drawn after a cancel
        // would fail as well.
        EXPECT_TRUE(std::equal(before.begin(), before.end(), VideoMemory)) << "the screen was not put back";
        EXPECT_EQ(FakeKeysLeft(), 0);
    }
}

// With no earlier test to fall back on, the state must stay as SetUp left it, the empty file name
// included.
TEST_F(TestChooserTest, CancelledPromptLoadsNothingBeforeAnyTest) {
    FakeKeys({Esc});
    OpenTest();
    EXPECT_FALSE(FileChosen);
    EXPECT_FALSE(TestLoaded);
    EXPECT_EQ(TestName.length, 0);
    EXPECT_EQ(TestFile.name[0], '\0');
}

TEST_F(TestChooserTest, FailedOpenKeepsTheEarlierTest) {
    WriteTest("LESSON1.TST", 3);
    // Two whole records come before the ten stray bytes, so the load has read good items by the
    // time it fails.
    WriteTest("BROKEN.TST", 2, std::string(10, 'x'));  // ends in an incomplete record
    FakeType("lesson1");
    FakeKeys({Enter});
    OpenTest();
    ASSERT_TRUE(TestLoaded);

    struct Failure {
        const char* name;
        const char* typed;
        std::vector<int> escapes;  // one Esc for each message shown
    };
    // A missing file is expected to show two messages and a read error one, so the key scripts
    // differ in length.
    const Failure failures[] = {{"missing file", "missing", {Esc, Esc}}, {"read error", "broken", {Esc}}};
    for (const Failure& failure : failures) {
        SCOPED_TRACE(failure.name);
        FakeType(failure.typed);
        FakeKeys({Enter});
        for (int key : failure.escapes) FakeKeys({key});
        OpenTest();
        // The successful load before the loop left this true, so a failed load has to clear it
        // while TestLoaded stays set.
        EXPECT_FALSE(FileChosen);
        EXPECT_TRUE(TestLoaded);
        EXPECT_EQ(AsString(TestName), "LESSON1");
        EXPECT_EQ(AsString(TestFileName), "LESSON1.TST");
        EXPECT_EQ(ItemCount, 3);
        // Checking all three items catches a load that put BROKEN.TST's two good records over the
        // first items before it failed.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(AsString(TestItems[i].Question), "LESSON1.TST question " + std::to_string(i + 1));
        // An Esc left over would mean that fewer messages came up than expected.
        EXPECT_EQ(FakeKeysLeft(), 0);
    }
}

}  // namespace
