#pragma once
// Shared by the loader, test run and score log tests: a fresh temporary directory to work in,
// the program's globals put back to their start, records built byte by byte, and what the
// console showed while the program waited (messages, items waiting for their answer).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "fake_platform.h"
#include "messages/message_line.h"
#include "screen/box_window.h"
#include "screen/colour_scheme.h"
#include "screen/screen_writer.h"
#include "screen/status_line.h"
#include "screen_state.h"
#include "temp_directory.h"
#include "test_support.h"
#include "vocab_state.h"
#include "vocab/results_journal.h"
#include "vocab/score_log.h"
#include "vocab/student_name.h"
#include "vocab/test_chooser.h"
#include "vocab/test_file.h"
#include "vocab/test_run.h"

// Ways a name can stand for something that is not a plain writable file.
enum class OddFile { ReadOnly, Directory, Fifo };

inline void MakeOddFile(OddFile kind, const char* name, const std::string& contents) {
    switch (kind) {
        case OddFile::ReadOnly:
            WriteFileBytes(name, contents);
            ASSERT_EQ(chmod(name, 0444), 0);
            break;
        case OddFile::Directory:
            ASSERT_EQ(mkdir(name, 0755), 0);
            break;
        case OddFile::Fifo:
            ASSERT_EQ(mkfifo(name, 0644), 0);
            break;
    }
}

// The screen of one recorded wait, in the fake's pictures.
inline std::string ShownText(const FakeShownScreen& shown, int left, int top, int right, int bottom) {
    uint8_t now[VideoBytes];
    std::memcpy(now, VideoMemory, VideoBytes);
    std::memcpy(VideoMemory, shown.video, VideoBytes);
    std::string picture = ScreenText(left, top, right, bottom);
    std::memcpy(VideoMemory, now, VideoBytes);
    return picture;
}

inline std::string ShownAttributes(const FakeShownScreen& shown, int left, int top, int right, int bottom,
                                   const AttributeLegend& legend) {
    uint8_t now[VideoBytes];
    std::memcpy(now, VideoMemory, VideoBytes);
    std::memcpy(VideoMemory, shown.video, VideoBytes);
    std::string picture = AttributeText(left, top, right, bottom, legend);
    std::memcpy(VideoMemory, now, VideoBytes);
    return picture;
}

// Row 1 of a recorded wait, trailing blanks dropped.
inline std::string ShownTopRow(const FakeShownScreen& shown) {
    std::string row = ShownText(shown, 1, 1, 80, 1);
    return row.substr(0, row.size() - 1);
}

inline bool IsKeyWait(const FakeShownScreen& shown) { return shown.delay < 0; }

// The messages shown, in order, as row 1 read while each waited for its Esc. A message begins
// with a key read that follows its tone, so two messages in a row count as two.
inline std::vector<std::string> ShownMessages() {
    std::vector<std::string> messages;
    const std::vector<FakeShownScreen>& shown = FakeShownScreens();
    for (size_t i = 0; i < shown.size(); ++i) {
        if (!IsKeyWait(shown[i])) continue;
        std::string row = ShownTopRow(shown[i]);
        if (row.find(" - press ESC") == std::string::npos) continue;
        if (i > 0 && IsKeyWait(shown[i - 1])) continue;  // the same message, another key
        messages.push_back(row);
    }
    return messages;
}

// The key waits in order, messages included.
inline std::vector<const FakeShownScreen*> KeyWaits() {
    std::vector<const FakeShownScreen*> waits;
    for (const FakeShownScreen& shown : FakeShownScreens())
        if (IsKeyWait(shown)) waits.push_back(&shown);
    return waits;
}

// The recorded Delays of the given length, in order.
inline std::vector<const FakeShownScreen*> DelaysOf(int milliseconds) {
    std::vector<const FakeShownScreen*> delays;
    for (const FakeShownScreen& shown : FakeShownScreens())
        if (shown.delay == milliseconds) delays.push_back(&shown);
    return delays;
}

// The record a run leaves for AppendScore, as RunTest fills it.
inline void FillScoreRecord(const std::string& name, const char* testName, const char* percent) {
    ScoreRecord = {};
    StoreText(ScoreRecord.StudentName, Padded(name, 40).c_str());
    StoreText(ScoreRecord.TestName, testName);
    StoreText(ScoreRecord.Kind, "TST*");
    StoreText(ScoreRecord.Percentage, percent);
}

// The results a run leaves for the journal, as RunTest sets them, for appends without a run.
inline void FillRunResults(const std::string& name, const char* testName) {
    FillScoreRecord(name, testName, " 50.00");
    StoreText(FullName, Padded(name, 40).c_str());
    StoreText(TestName, testName);
    AskedCount = 2;
    RightCount = 1;
    StoreText(PercentText, " 50.00");
    StoreText(RatingText, " SHAMEFUL WORD WIMP!");
    StoreText(AnswerDigits, "12");
    AnsweringMilliseconds = 0;
}

// The student field of each journal line after the header, in order.
inline std::vector<std::string> JournalStudents(const std::string& journal) {
    std::vector<std::string> students;
    size_t at = journal.find('\n') + 1;
    while (at < journal.size()) {
        size_t end = journal.find('\n', at);
        if (end == std::string::npos) break;
        std::string line = journal.substr(at, end - at);
        size_t first = line.find(',');
        size_t second = line.find(',', first + 1);
        size_t third = line.find(',', second + 1);
        students.push_back(line.substr(second + 1, third - second - 1));
        at = end + 1;
    }
    return students;
}

// A fresh machine in a fresh directory: the fake reset and recording, the globals of the
// loader, the run, the log and the units they call set as start-up leaves them (vocab_state.h).
class VocabRunFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ResetScreenState();
        FakeRecordScreens(true);
        directory_.Enter();

        ResetVocabState();
    }

    // Writes the test file and loads it as the Open command would, with its name as TestName.
    void LoadTest(const char* testName, const std::vector<std::string>& records) {
        std::string fileName = std::string(testName) + ".TST";
        std::string bytes;
        for (const std::string& record : records) bytes += record;
        WriteFileBytes(fileName.c_str(), bytes);
        AssignFile(TestFile, fileName.c_str());
        ASSERT_EQ(IoResult(), 0);
        LoadTestFile();
        ASSERT_TRUE(FileChosen) << fileName;
        StoreText(TestName, testName);
        StoreText(TestFileName, fileName.c_str());
        TestLoaded = true;
    }

    TempDirectory directory_{"quillora-vocab-"};
};
