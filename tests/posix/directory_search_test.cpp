// The directory search and the current directory on a real temporary directory: which entries
// are found, the 43-byte search record, long directory paths, and the DOS name rules.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "fake_platform.h"
#include "platform/dos.h"
#include "posix/dos_name.h"
#include "temp_directory.h"

namespace {

namespace fs = std::filesystem;

// The single byte is arbitrary: these tests look at names and kinds of entries, not at contents.
void Touch(const fs::path& name) { WriteFileBytes(name.string(), "x"); }

class DirectorySearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        FakeReset();
        scratch.Enter();
        // 0xAA is neither zero nor ASCII, so FoundName can tell bytes the search wrote from bytes
        // it left alone.
        std::fill(std::begin(searchRecord), std::end(searchRecord), 0xAA);
        // FindFirstFile and FindNextFile take no buffer; their result lands at the address set
        // here, so this has to come before a search.
        SetDiskTransferArea(searchRecord);
    }

    // The name in the search record, after checking its place: offset 30, zero-terminated and
    // zero-filled within its 13 bytes, nothing before it touched.
    std::string FoundName() {
        // The record is filled once per test, so this also shows that no earlier find in the same
        // search wrote here.
        for (int i = 0; i < SearchNameOffset; ++i) EXPECT_EQ(searchRecord[i], 0xAA) << "byte " << i;
        const uint8_t* name = searchRecord + SearchNameOffset;
        const uint8_t* last = searchRecord + SearchRecordBytes;
        // Without a zero, end equals last and the length is 13, which fails the next check. The
        // longest 8.3 name has 8 + 1 + 3 = 12 characters and leaves one byte for the zero.
        const uint8_t* end = std::find(name, last, uint8_t(0));
        EXPECT_LT(end - name, 13);
        // Zeros up to the end also prove that a short name leaves no letters of a longer one found
        // before it.
        for (const uint8_t* rest = end; rest < last; ++rest) EXPECT_EQ(*rest, 0);
        return std::string(name, end);
    }

    // Every name the search finds for the mask, in the order found; the last call gives 18.
    std::vector<std::string> FindAll(const std::string& mask) {
        std::vector<std::string> names;
        // Code 0 means a name is in the record. Any other code ends the loop, so a missing
        // directory would look like an empty list here; tests that care about the code call
        // FindFirstFile themselves.
        for (int code = FindFirstFile(mask.c_str(), 0); code == 0; code = FindNextFile()) {
            names.push_back(FoundName());
        }
        EXPECT_EQ(FindNextFile(), 18) << "a search that ended stays ended";
        return names;
    }

    // Must stay declared before directory, which is initialised from its path; members are built
    // in declaration order.
    TempDirectory scratch;
    const fs::path directory{scratch.Path()};
    uint8_t searchRecord[SearchRecordBytes];
};

TEST_F(DirectorySearchTest, FindsOnlyRegular83FilesMatchingIgnoringCase) {
    // The first three names match. The others fail one rule each: two dots, a base over 8 letters,
    // a blank, an empty base, another extension, a four-letter or two-letter extension, no
    // extension at all.
    for (const char* name : {"LESSON1.TST", "lesson2.tst", "Mixed.Tst", "a.tst.bak", "TOOLONGNAME.TST",
                             "AB CD.TST", ".A.TST", "NOTES.TXT", "X.TSTX", "X.TS", "TST"}) {
        Touch(name);
    }
    // These three names fit the mask and the 8.3 shape, so their kind alone keeps them out of the
    // result.
    fs::create_directory("FOLDER.TST");
    ASSERT_EQ(mkfifo("PIPE.TST", 0644), 0);
    fs::create_symlink("NOWHERE", "DANGLING.TST");

    std::vector<std::string> found = FindAll(directory.string() + "/*.TST");

    // Unsorted: the order the directory gives.
    std::vector<std::string> directoryOrder;
    // readdir promises no particular order, so the expected order is taken from the same
    // directory, which nothing changes between the two readings.
    DIR* entries = opendir(".");
    while (dirent* entry = readdir(entries)) {
        std::string name = entry->d_name;
        if (name == "LESSON1.TST" || name == "lesson2.tst" || name == "Mixed.Tst") directoryOrder.push_back(name);
    }
    closedir(entries);
    EXPECT_EQ(found, directoryOrder);
    std::sort(found.begin(), found.end());
    // Sorting goes by byte value, so capitals come first: "Mixed.Tst" stands before "lesson2.tst".
    EXPECT_EQ(found, (std::vector<std::string>{"LESSON1.TST", "Mixed.Tst", "lesson2.tst"}));
}

TEST_F(DirectorySearchTest, LongDirectoryPathStillLists) {
    fs::path deep = directory;
    // Six levels of 60 letters and a slash add 6 * 61 = 366 characters, while each single name
    // stays short enough for the file system.
    for (int level = 0; level < 6; ++level) deep /= std::string(60, char('a' + level));
    fs::create_directories(deep);
    Touch(deep / "DEEP.TST");
    std::string mask = deep.string() + "/*.TST";
    ASSERT_GT(mask.size(), 300u);
    EXPECT_EQ(FindAll(mask), std::vector<std::string>{"DEEP.TST"});
}

TEST_F(DirectorySearchTest, NothingFoundAndMissingDirectory) {
    Touch("NOTES.TXT");
    // Code 18 says the directory was read but held no match; 3 says the directory part itself
    // could not be used, whether it is absent or, as further down, a plain file.
    EXPECT_EQ(FindFirstFile((directory.string() + "/*.TST").c_str(), 0), 18);
    EXPECT_EQ(FindFirstFile((directory.string() + "/missing/*.TST").c_str(), 0), 3);
    // A first search that failed leaves nothing to continue.
    EXPECT_EQ(FindNextFile(), 18);
    EXPECT_EQ(FindFirstFile((directory.string() + "/NOTES.TXT/*.TST").c_str(), 0), 3);
    Touch("ONE.TST");
    EXPECT_EQ(FindAll("*.TST"), std::vector<std::string>{"ONE.TST"}) << "a bare pattern searches here";
}

TEST(DosNameTest, EightDotThreeShape) {
    struct Case {
        const char* name;
        bool fits;
    };
    // The true cases touch the limits of 8 and 3; "A." fails because a dot needs an extension
    // after it, and the last name because of its trailing blank.
    const Case cases[] = {
        {"A", true},          {"ABCDEFGH", true},    {"A.B", true},          {"ABCDEFGH.TST", true},
        {"ABCDEFGHI.TST", false}, {"A.TSTX", false}, {"A.", false},          {".TST", false},
        {"", false},          {"A.B.C", false},      {"AB CD.TST", false},   {"LESSON1.TST ", false},
    };
    for (const Case& c : cases) EXPECT_EQ(FitsDosName(c.name), c.fits) << '"' << c.name << '"';
}

TEST(DosNameTest, PatternsMatchAsDosSpreadThem) {
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    };
    const Case cases[] = {
        {"*.TST", "LESSON1.TST", true},
        {"*.TST", "lesson1.tst", true},
        {"*.tst", "LESSON1.TST", true},
        {"*.TST", "LESSON1.TXT", false},
        {"*.TST", "LESSON1", false},
        {"*.TS", "LESSON1.TST", false},
        {"*.*", "NOEXT", true},
        {"*", "NOEXT", true},
        {"*", "A.TST", false},           // "*" alone is "*." to DOS
        {"LESSON?.TST", "LESSON1.TST", true},
        {"LESSON?.TST", "LESSON.TST", true},   // "?" also matches the blank padding
        {"LESSON?.TST", "LESSON12.TST", false},
        {"L*X.TST", "LAB.TST", true},    // what follows "*" in a part is ignored
        {"?.T?T", "A.TXT", true},
        {"QUARB.SCR", "quarb.scr", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MatchesDosPattern(c.pattern, c.name), c.matches) << c.pattern << " / " << c.name;
    }
}

TEST(DosNameTest, NamesEqualIgnoringAsciiCaseOnly) {
    EXPECT_TRUE(NamesEqualIgnoringCase("Quarb.Scr", "QUARB.SCR"));
    EXPECT_FALSE(NamesEqualIgnoringCase("QUARB.SC", "QUARB.SCR"));
    // The two names are the UTF-8 bytes of a small and a capital e with acute. They differ by 0x20
    // in one byte, just as ASCII letters do, so careless folding would make them equal.
    EXPECT_FALSE(NamesEqualIgnoringCase("\xc3\xa9.TST", "\xc3\x89.TST")) << "no folding beyond ASCII";
}

// The search's mask and the name of a file to open are split alike; at the root the mask is
// "//*.TST", the directory "/" followed by "/*.TST".
TEST(DosNameTest, PathsSplitAtTheirLastSlash) {
    struct Case {
        const char* path;
        const char* directory;
        const char* last;
    };
    const Case cases[] = {
        {"QUARB.SCR", ".", "QUARB.SCR"},
        {"sub/LESSON.TST", "sub", "LESSON.TST"},
        {"/home/x/*.TST", "/home/x", "*.TST"},
        {"/*.TST", "/", "*.TST"},
        {"//*.TST", "/", "*.TST"},
    };
    for (const Case& c : cases) {
        // The starting value shows that the directory is written in each case, even for a bare
        // name, which gives ".".
        std::string directory = "unchanged";
        EXPECT_STREQ(SplitPath(c.path, directory), c.last) << c.path;
        EXPECT_EQ(directory, c.directory) << c.path;
    }
}

TEST_F(DirectorySearchTest, CurrentDirectoryIsCutToTheRoomGiven) {
    // The temporary path may lead through symbolic links, while the current directory is reported
    // resolved, so the links are resolved here too.
    std::string whole = fs::canonical(directory).string();
    char path[4200];
    GetCurrentDirectory(path, sizeof path);
    EXPECT_EQ(std::string(path), whole);
    char small[6];
    std::fill(std::begin(small), std::end(small), 'x');
    GetCurrentDirectory(small, sizeof small);
    // Six bytes hold five characters and the closing zero; the 'x' filling would show a missing
    // zero.
    EXPECT_EQ(std::string(small), whole.substr(0, 5));
}

TEST_F(DirectorySearchTest, RemovedCurrentDirectoryIsStillNamedDot) {
    fs::create_directory("gone");
    fs::current_path("gone");
    // The process still stands in the directory after its removal, so the system has no path left
    // to report for it.
    fs::remove(directory / "gone");
    char path[100];
    GetCurrentDirectory(path, sizeof path);
    EXPECT_STREQ(path, ".");
}

}  // namespace
