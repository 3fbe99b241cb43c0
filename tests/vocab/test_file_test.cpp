// The test file loader: each failure of the open and the read, the table kept whole after a
// failed load, and files of 0, 3 and 51 records.
#include <cstring>
#include <string>
#include <vector>

#include "vocab_run_fixture.h"

namespace {

const std::string NotFound = "File name as typed in not found on disk - press ESC";
const std::string TypeAgain = "Use Open /Open again; type name in correctly - press ESC";
const std::string AccessDenied = "File access denied - press ESC";
const std::string ReadError = "Read error - press ESC";

// Records whose question names their test and place, so a slot shows where it came from.
std::vector<std::string> NumberedRecords(const char* prefix, int count) {
    std::vector<std::string> records;
    for (int i = 1; i <= count; ++i) {
        std::string question = prefix + std::to_string(i);
        records.push_back(TestRecord(question.c_str(), {"one", "two", "three", "four"}, "2"));
    }
    return records;
}

class LoaderTest : public VocabRunFixture {
protected:
    // An earlier successful Open of a test of three items; returns the table as it stands.
    std::vector<uint8_t> LoadEarlierTest() {
        LoadTest("EARLIER", NumberedRecords("Earlier ", 3));
        EXPECT_EQ(ItemCount, 3);
        FakeReset();  // the earlier load's screens are not what the test looks at
        FakeRecordScreens(true);
        return TableBytes();
    }

    static std::vector<uint8_t> TableBytes() {
        const uint8_t* first = reinterpret_cast<const uint8_t*>(TestItems);
        return std::vector<uint8_t>(first, first + sizeof TestItems);
    }

    static void Load(const char* fileName) {
        AssignFile(TestFile, fileName);
        ASSERT_EQ(IoResult(), 0);
        LoadTestFile();
    }
};

TEST_F(LoaderTest, MissingFileShowsTwoMessagesAndKeepsTheEarlierTest) {
    std::vector<uint8_t> earlier = LoadEarlierTest();
    FakeKeys({27, 27});
    Load("NOSUCH.TST");

    EXPECT_EQ(ShownMessages(), (std::vector<std::string>{NotFound, TypeAgain}));
    EXPECT_EQ(FakeKeysLeft(), 0);
    EXPECT_FALSE(FileChosen);
    EXPECT_EQ(ItemCount, 3);
    EXPECT_EQ(TableBytes(), earlier);
    EXPECT_FALSE(std::filesystem::exists("NOSUCH.TST"));
    EXPECT_EQ(TestFile.handle, -1);
}

// A directory or a FIFO under a test name is refused before anything could block or crash on it.
TEST_F(LoaderTest, RefusedOpensShowOnlyAccessDenied) {
    const OddFile kinds[] = {OddFile::Directory, OddFile::Fifo};
    std::vector<uint8_t> earlier = LoadEarlierTest();
    const std::string oneRecord = NumberedRecords("New ", 1)[0];
    int n = 0;
    for (OddFile kind : kinds) {
        SCOPED_TRACE(n);
        std::string name = "ODD" + std::to_string(n++) + ".TST";
        MakeOddFile(kind, name.c_str(), oneRecord);
        FakeReset();
        FakeRecordScreens(true);
        FakeKeys({27});
        Load(name.c_str());

        EXPECT_EQ(ShownMessages(), std::vector<std::string>{AccessDenied});
        EXPECT_EQ(FakeKeysLeft(), 0);
        EXPECT_FALSE(FileChosen);
        EXPECT_EQ(ItemCount, 3);
        EXPECT_EQ(TableBytes(), earlier);
        EXPECT_EQ(TestFile.handle, -1);
    }
}

// Tests are only read: one marked read-only (the teacher's, 0444 or 0644 in a class directory)
// and one reached through a link load like any other, and neither file changes.
TEST_F(LoaderTest, ReadOnlyAndLinkedTestsLoad) {
    std::vector<std::string> records = NumberedRecords("Kept ", 2);
    MakeOddFile(OddFile::ReadOnly, "FIXED.TST", records[0] + records[1]);
    ASSERT_EQ(symlink("FIXED.TST", "SHARED.TST"), 0);
    for (const char* name : {"FIXED.TST", "SHARED.TST"}) {
        SCOPED_TRACE(name);
        FakeReset();
        FakeRecordScreens(true);
        Load(name);
        EXPECT_TRUE(ShownMessages().empty());
        EXPECT_TRUE(FileChosen);
        EXPECT_EQ(ItemCount, 2);
        EXPECT_EQ(TestFile.handle, -1);
    }
    EXPECT_EQ(ReadFileBytes("FIXED.TST"), records[0] + records[1]);
}

// Two whole records and ten bytes: the third read is short. What was read never reaches the table.
TEST_F(LoaderTest, IncompleteLastRecordIsAReadErrorAndKeepsTheEarlierTest) {
    std::vector<uint8_t> earlier = LoadEarlierTest();
    std::vector<std::string> records = NumberedRecords("Cut ", 3);
    WriteFileBytes("CUT.TST", records[0] + records[1] + records[2].substr(0, 10));
    FakeKeys({27});
    Load("CUT.TST");

    EXPECT_EQ(ShownMessages(), std::vector<std::string>{ReadError});
    EXPECT_EQ(FakeKeysLeft(), 0);
    EXPECT_FALSE(FileChosen);
    EXPECT_EQ(ItemCount, 3);
    EXPECT_EQ(TableBytes(), earlier);
    EXPECT_EQ(AsString(TestItems[0].Question), "Earlier 1");
    EXPECT_EQ(TestFile.handle, -1);
}

TEST_F(LoaderTest, EmptyFileLoadsNoItems) {
    WriteFileBytes("EMPTY.TST", "");
    Load("EMPTY.TST");

    EXPECT_TRUE(FileChosen);
    EXPECT_EQ(ItemCount, 0);
    EXPECT_TRUE(ShownMessages().empty());
    EXPECT_TRUE(FakeTones().empty());
    EXPECT_EQ(TestFile.handle, -1);
    EXPECT_NE(ScreenText(14, 25, 19, 25), "\n") << "the clock is drawn after a load";
}

// Slots past the new test's end keep what the earlier one left there.
TEST_F(LoaderTest, ThreeRecordsFillTheFirstThreeSlots) {
    LoadTest("FIVE", NumberedRecords("Five ", 5));
    std::vector<std::string> records = NumberedRecords("Three ", 3);
    records[2] = TestRecord("Which is blue?", {"sky", "grass", "blood", "snow"}, "1");
    WriteFileBytes("THREE.TST", records[0] + records[1] + records[2]);
    Load("THREE.TST");

    EXPECT_TRUE(FileChosen);
    EXPECT_EQ(ItemCount, 3);
    EXPECT_TRUE(ShownMessages().empty());
    EXPECT_EQ(AsString(TestItems[0].Question), "Three 1");
    EXPECT_EQ(AsString(TestItems[1].Question), "Three 2");
    EXPECT_EQ(std::memcmp(&TestItems[2], records[2].data(), TestItemBytes), 0);
    EXPECT_EQ(AsString(TestItems[3].Question), "Five 4");
    EXPECT_EQ(AsString(TestItems[4].Question), "Five 5");
    EXPECT_EQ(TestFile.handle, -1);
}

// The table holds 50: the 51st record is left unread, nothing is shown, and the load succeeds.
TEST_F(LoaderTest, FiftyOneRecordsLoadTheFirstFifty) {
    std::vector<std::string> records = NumberedRecords("Item ", 51);
    std::string bytes;
    for (const std::string& record : records) bytes += record;
    WriteFileBytes("LONG.TST", bytes);
    Load("LONG.TST");

    EXPECT_TRUE(FileChosen);
    EXPECT_EQ(ItemCount, 50);
    EXPECT_TRUE(ShownMessages().empty());
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(std::memcmp(&TestItems[i], records[size_t(i)].data(), TestItemBytes), 0) << "slot " << i + 1;
    EXPECT_EQ(TestFile.handle, -1);
    EXPECT_EQ(ReadFileBytes("LONG.TST"), bytes);
}

}  // namespace
