// The test-file loader and a whole test run on the fake console: any bytes as a ".TST" file, a
// few keys of any kind typed into the name box, then a name, an answer for every item and Esc
// for every message. Checked besides the sanitizers: the run ends without waiting for a key it
// was not given, and appends exactly one 62-byte record once a test was loaded.
// Input: byte 0 gives the count of keys typed first (mod 65), those keys, then the file.
#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>

#include "fake_platform.h"
#include "fuzz_support.h"
#include "messages/message_line.h"
#include "screen_state.h"
#include "vocab_state.h"
#include "screen/status_line.h"
#include "vocab/score_log.h"
#include "vocab/student_name.h"
#include "vocab/test_chooser.h"
#include "vocab/test_file.h"
#include "vocab/test_run.h"

namespace {

constexpr int Enter = 13, Esc = 27;

void WriteFile(const char* name, const uint8_t* bytes, size_t count) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes), std::streamsize(count));
    if (!out) FuzzCheckFailed("cannot write the scratch file");
}

long FileSize(const char* name) {
    struct stat status {};
    return stat(name, &status) == 0 ? long(status.st_size) : -1;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    EnterScratchDirectory("quillora-fuzz-run-");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    size_t typed = data[0] % 65;
    if (typed + 1 > size) return 0;
    const uint8_t* keys = data + 1;
    const uint8_t* file = data + 1 + typed;
    size_t fileBytes = size - 1 - typed;

    ResetScreenState();
    ResetVocabState();
    WriteFile("FUZZ.TST", file, fileBytes);
    WriteFile("QUARB.SCR", nullptr, 0);
    for (size_t i = 0; i < typed; ++i) FakeKeys({keys[i]});
    // A 0 at the end of those is half an extended key: its scan code (Left) comes next.
    if (typed > 0 && keys[typed - 1] == 0) FakeKeys({0x4B});
    FakeType("A");
    FakeKeys({Enter});
    // One answer per item the file can hold, and Esc for each message that may stand.
    for (int item = 0; item < MaxTestItems; ++item) {
        uint8_t choice = fileBytes > 0 ? file[size_t(item) % fileBytes] : 0;
        FakeKeys({'1' + choice % ChoiceCount});
    }
    for (int message = 0; message < 4; ++message) FakeKeys({Esc});

    try {
        AssignFile(TestFile, "FUZZ.TST");
        if (IoResult() != 0) FuzzCheckFailed("the scratch name could not be bound");
        LoadTestFile();
        if (FileChosen) {
            StoreText(TestName, "FUZZ");
            StoreText(TestFileName, "FUZZ.TST");
            TestLoaded = true;
        }
        if (TestLoaded && (ItemCount < 0 || ItemCount > MaxTestItems)) FuzzCheckFailed("ItemCount out of range");
        RunTest();
    } catch (const FakeScriptRanDry&) {
        FuzzCheckFailed("the run waited for more keys than a name, the answers and four messages");
    } catch (const FakeHalt&) {
        FuzzCheckFailed("the run halted the program");
    }
    long logged = FileSize("QUARB.SCR");
    if (TestLoaded && logged != ScoreRecordBytes) FuzzCheckFailed("a finished run did not append one record");
    if (!TestLoaded && logged != 0) FuzzCheckFailed("a run without a test wrote to the log");
    return 0;
}
