// The small settings file the program reads at start (the class's code page): found ignoring
// case, read whole, and refused without hanging when it is a FIFO, a directory, too long or
// unreadable.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/host.h"
#include "temp_directory.h"
#include "test_support.h"

namespace {

struct Read {
    int code;
    std::string bytes;
};

Read ReadIt(const char* name = "QUARB.CP") {
    char bytes[32];
    int length = -1;
    int code = ReadSmallTextFile(name, bytes, sizeof bytes, length);
    return {code, std::string(bytes, size_t(length > 0 ? length : 0))};
}

class SmallTextFileTest : public ::testing::Test {
protected:
    void SetUp() override { directory.Enter(); }
    TempDirectory directory;
};

TEST_F(SmallTextFileTest, ReadsTheFileWholeFoundIgnoringCase) {
    EXPECT_EQ(ReadIt().code, 2);
    WriteFileBytes("quarb.cp", "866\n");
    Read read = ReadIt();
    EXPECT_EQ(read.code, 0);
    EXPECT_EQ(read.bytes, "866\n");
    WriteFileBytes("quarb.cp", std::string(32, '8'));
    EXPECT_EQ(ReadIt().bytes, std::string(32, '8')) << "exactly the room";
}

TEST_F(SmallTextFileTest, RefusesWhatIsNoSmallReadableFile) {
    WriteFileBytes("LONG.CP", std::string(33, '8'));
    EXPECT_EQ(ReadIt("LONG.CP").code, 5);
    ASSERT_EQ(mkfifo("FIFO.CP", 0644), 0);
    EXPECT_EQ(ReadIt("FIFO.CP").code, 5) << "and it did not wait for a writer";
    ASSERT_EQ(mkdir("DIR.CP", 0755), 0);
    EXPECT_EQ(ReadIt("DIR.CP").code, 5);
    // Root reads a file of mode 0 all the same.
    WriteFileBytes("SHUT.CP", "866\n");
    chmod("SHUT.CP", 0);
    if (geteuid() != 0) {
        EXPECT_EQ(ReadIt("SHUT.CP").code, 5);
    }
}

}  // namespace
