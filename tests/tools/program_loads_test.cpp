// Test files made by the tool, loaded by the program's own loader: every item arrives, in order,
// byte for byte; the sample tests load whole.
#include <cstring>
#include <filesystem>
#include <sstream>

#include "commands.h"
#include "import/csv_reading.h"
#include "fake_platform.h"
#include "messages/message_line.h"
#include "screen_state.h"
#include "records/test_records.h"
#include "test_support.h"
#include "tool_fixture.h"
#include "vocab/test_file.h"

namespace {

// Runs a CSV through both halves of the format: the tool writes a record file, then the program's
// loader reads it into the globals TestItems and ItemCount, which the tests compare with the
// source cells. Those globals outlive a test, so SetUp clears them first; otherwise items of an
// earlier test could pass for loaded ones. MakeAndLoad has to come before any look at TestItems.
class ProgramLoadsFixture : public ToolFixture {
protected:
    void SetUp() override {
        ToolFixture::SetUp();
        ResetScreenState();
        LastMessageCode = 0;
        std::memset(TestItems, 0, sizeof TestItems);
        ItemCount = 0;
        FileChosen = false;
        TestFile = RecordFile{"", 0, -1};
    }

    // Makes the test with the tool, then loads it as the Open command does.
    void MakeAndLoad(const std::string& csv, const std::string& output, const char* programName) {
        // A failed ASSERT leaves this helper and not the test that called it, so callers check
        // ItemCount themselves before they index TestItems.
        std::ostringstream out, err;
        ASSERT_EQ(MakeTest(csv, output, out, err), 0) << err.str();
        AssignFile(TestFile, programName);
        LoadTestFile();
        ASSERT_TRUE(FileChosen);
        EXPECT_EQ(LastMessageCode, 0);
    }
};

TEST_F(ProgramLoadsFixture, ItemsArriveInFileOrderByteForByte) {
    WriteFileBytes("words.csv",
                   "question,choice1,choice2,choice3,choice4,answer\r\n"
                   "\"HAPPY, in a word:\",glad,sad,\"\"\"mad\"\"\",bad,1\r\n"
                   "café is,a place,a thing,a time,a word,4\r\n"
                   "third,x,y,z,w,3\r\n");
    // Written lower case, found by the program as LESSON2.TST, since its lookup ignores case.
    MakeAndLoad("words.csv", "lesson2.tst", "LESSON2.TST");
    ASSERT_EQ(ItemCount, 3);
    // Four CSV lines give three items, since the header is none. The two UTF-8 bytes of é arrive
    // as the single code page 437 byte 82 hex, and the doubled quotes around mad as plain ones.
    const char* expected[3][6] = {
        {"HAPPY, in a word:", "glad", "sad", "\"mad\"", "bad", "1"},
        {"caf\x82 is", "a place", "a thing", "a time", "a word", "4"},
        {"third", "x", "y", "z", "w", "3"},
    };
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(AsString(TestItems[i].Question), expected[i][0]);
        for (int j = 0; j < ChoiceCount; ++j) EXPECT_EQ(AsString(TestItems[i].Choices[j]), expected[i][1 + j]) << i << j;
        EXPECT_EQ(AsString(TestItems[i].Answer), expected[i][5]);
    }
}

TEST_F(ProgramLoadsFixture, EverySampleTestLoadsWhole) {
    int samples = 0;
    bool fifty = false;
    for (const auto& entry : std::filesystem::directory_iterator(QUILLORA_EXAMPLES_DIR)) {
        if (entry.path().extension() != ".csv") continue;
        ++samples;
        std::string name = entry.path().stem().string() + ".TST";
        SCOPED_TRACE(name);
        MakeAndLoad(entry.path().string(), name, name.c_str());

        std::vector<CsvRecord> records;
        CsvFault fault;
        ASSERT_TRUE(ReadCsv(ReadFileBytes(entry.path().string()), records, fault));
        ASSERT_TRUE(IsTestCsvHeader(records.front().fields));
        // With the header gone, records[i] and TestItems[i] are the same item; the size check that
        // follows keeps the index within both.
        records.erase(records.begin());
        ASSERT_EQ(ItemCount, int(records.size()));
        EXPECT_GE(ItemCount, 10);
        fifty = fifty || ItemCount == 50;
        // Indexed by the answer digit itself, '3' - '0' = 3, so slot 0 stays unused.
        int answers[ChoiceCount + 1] = {};
        for (int i = 0; i < ItemCount; ++i) {
            EXPECT_EQ(RowFromItem(TestItems[i]), records[size_t(i)].fields) << "item " << i + 1;
            ++answers[TestItems[i].Answer.text[0] - '0'];
        }
        for (int a = 1; a <= ChoiceCount; ++a) EXPECT_GE(answers[a], 2) << "answer " << a;
    }
    // Without this an examples directory holding no CSV would pass, as the loop would check
    // nothing.
    EXPECT_GE(samples, 3);
    EXPECT_TRUE(fifty) << "one sample test has the most items a test can have";
}

}  // namespace
