// quillora-tool make on any CSV (in any encoding and with any delimiter it reads), with the round
// trip as its oracle: a CSV that make takes, shown by show and made again, gives the same test
// file byte for byte. Checked besides: nothing make or show says holds a control character.
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "commands.h"
#include "fuzz_support.h"

namespace {

void WriteFile(const char* name, const std::string& bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) FuzzCheckFailed("cannot write the scratch file");
}

std::string ReadFile(const char* name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    EnterScratchDirectory("quillora-fuzz-make-");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string csv(reinterpret_cast<const char*>(data), size);
    WriteFile("in.csv", csv);
    std::remove("FIRST.TST");
    std::ostringstream out, err;
    int status = MakeTest("in.csv", "FIRST.TST", out, err);
    if (HoldsControl(out.str() + err.str(), "\n")) FuzzCheckFailed("make passed on a control character", err.str());
    if (status != 0) return 0;

    std::ostringstream shown, showErr;
    if (ShowTest("FIRST.TST", shown, showErr) != 0) FuzzCheckFailed("show refused what make wrote", showErr.str());
    if (HoldsControl(shown.str(), "\t\r\n")) FuzzCheckFailed("show wrote a control character", shown.str());
    WriteFile("back.csv", shown.str());
    std::ostringstream againOut, againErr;
    if (MakeTest("back.csv", "AGAIN.TST", againOut, againErr) != 0)
        FuzzCheckFailed("make refused what show wrote", shown.str() + "\n" + againErr.str());
    if (ReadFile("FIRST.TST") != ReadFile("AGAIN.TST")) FuzzCheckFailed("make -> show -> make changed the test", csv);
    return 0;
}
