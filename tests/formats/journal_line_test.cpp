// The journal's writer and reader hold one layout: every line the program's writer makes is read
// back by the tool's reader into the same run, the fields a spreadsheet could misread included
// (their formula guard taken off again),
// and the longest line the program can write fits the writer's room and the reader's limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/journal_line.h"
#include "formats/journal_reader.h"
#include "formats/rating_table.h"
#include "test_support.h"

namespace {

struct WrittenRun {
    std::string account;
    std::string student;  // code page 437 bytes as the name box leaves them, padded with blanks
    std::string test;
    std::string answers;
    std::string fileAnswers;  // each item's answer field as the test file holds it
    std::string percent;
    int right;
    // What the reader must give back.
    std::string readStudent;
    std::string readKey;
};

std::string WriteLine(const WrittenRun& run, const std::string& rating) {
    return WrittenJournalLine("2026-12-21T09:14:03+01:00", run.account, run.student, run.test, run.answers,
                              run.fileAnswers, run.right, run.percent, rating, 754);
}

std::vector<JournalRun> ReadBack(const std::string& journal, std::vector<std::string>& damage) {
    std::vector<JournalRun> runs;
    std::function<void(const JournalRun&)> onRun = [&](const JournalRun& run) { runs.push_back(run); };
    std::function<void(int, const std::string&)> onDamage = [&](int line, const std::string& problem) {
        damage.push_back(std::to_string(line) + ": " + problem);
    };
    JournalReader reader(onRun, onDamage);
    // Fed a byte at a time, as a block boundary may fall anywhere.
    for (char byte : journal) reader.Feed(&byte, 1);
    reader.Finish();
    return runs;
}

TEST(JournalLineTest, WhatTheWriterWritesTheReaderReadsBack) {
    const std::string fifty = std::string(MaxTestItems, '2');
    const WrittenRun cases[] = {
        {"akim", Padded("  Ann Lee", 40), "WORDS", "13", "17", " 50.00", 1, "Ann Lee", "10"},
        {"o'brien,x", Padded("Ann \"Nan\", Lee", 40), "WORDS", "11", "11", "100.00", 2, "Ann \"Nan\", Lee", "11"},
        {"=cmd", Padded("=1+2", 40), "T1", "4", "4", "100.00", 1, "=1+2", "4"},
        {"-a", Padded("@SUM(A1) Ren\x82", 40), "ABCDEFGH", "2", "3", "  0.00", 0, "@SUM(A1) René", "3"},
        // The longest line: forty quotes, each doubled, and fifty items.
        {std::string(255, 'a'), std::string(40, '"'), "LONGEST", fifty, fifty, "100.00", MaxTestItems,
         std::string(40, '"'), fifty},
    };
    for (const WrittenRun& c : cases) {
        SCOPED_TRACE(c.readStudent);
        int whole = WholePercentage(c.right, int(c.answers.size()));
        std::string rating = std::string(" ") + RatingTable[RatingIndex(whole)].words;
        std::string line = WriteLine(c, rating);
        ASSERT_EQ(line.back(), '\n');
        std::vector<std::string> damage;
        std::vector<JournalRun> runs = ReadBack(JournalHeaderLine + line, damage);
        EXPECT_EQ(damage, std::vector<std::string>{});
        ASSERT_EQ(runs.size(), 1u);
        const JournalRun& run = runs[0];
        EXPECT_EQ(run.line, 2);
        EXPECT_EQ(run.finished, "2026-12-21T09:14:03+01:00");
        EXPECT_EQ(run.account, c.account);
        EXPECT_EQ(run.student, c.readStudent);
        EXPECT_EQ(run.test, c.test);
        EXPECT_EQ(run.asked, int(c.answers.size()));
        EXPECT_EQ(run.right, c.right);
        EXPECT_EQ(run.percentText, c.percent.substr(c.percent.find_first_not_of(' ')));
        EXPECT_EQ(run.rating, rating.substr(1));
        EXPECT_EQ(run.answers, c.answers);
        EXPECT_EQ(run.key, c.readKey);
        EXPECT_EQ(run.seconds, 754);
    }
}

// Every answer the keys can give and every key digit the writer can write are read as sound,
// one past the last choice is not: the writer and the reader count the same choices.
TEST(JournalLineTest, TheReaderTakesEveryChoiceTheWriterCanWriteAndNoMore) {
    std::string digits;
    for (int choice = 1; choice <= ChoiceCount; ++choice) digits += char('0' + choice);
    WrittenRun all = {"acc", Padded("Ann", 40), "WORDS", digits, digits, "100.00", ChoiceCount, "Ann", digits};
    std::vector<std::string> damage;
    std::string line = WriteLine(all, " SUPER WORD SCHOLAR.");
    EXPECT_EQ(ReadBack(JournalHeaderLine + line, damage).size(), 1u);
    EXPECT_EQ(damage, std::vector<std::string>{});

    // One past the last choice in a test file's answer is no choice: the key holds 0 for it.
    std::string beyond(1, char(LastChoiceKey + 1));
    WrittenRun past = {"acc", Padded("Ann", 40), "WORDS", "1", beyond, "  0.00", 0, "Ann", "0"};
    std::vector<JournalRun> runs = ReadBack(JournalHeaderLine + WriteLine(past, " SHAMEFUL WORD WIMP!"), damage);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].key, "0");

    // An answer one past the last choice, which no key gives, is damage.
    std::string forged = line;
    forged.replace(forged.find(",'" + digits + ",'" + digits + ","), digits.size() + 2, ",'" + digits.substr(1) + beyond);
    damage.clear();
    EXPECT_EQ(ReadBack(JournalHeaderLine + forged, damage).size(), 0u);
    ASSERT_EQ(damage.size(), 1u);
    EXPECT_NE(damage[0].find("answers"), std::string::npos) << damage[0];
}

}  // namespace
