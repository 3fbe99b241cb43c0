/*
 * Checks a test file's name and derives one from a CSV's path. The derived name is not checked
 * here: "my.list.csv" gives "MY.LIST.TST", which IsProgramTestName refuses for its second dot.
 */
#include "records/test_names.h"

#include <filesystem>

#include <strings.h>


namespace {

bool IsLetterOrDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

bool IsProgramTestName(const std::string& fileName) {
    // The first dot, so all that follows it must be the extension.
    size_t dot = fileName.find('.');
    if (dot == std::string::npos || dot < 1 || dot > 8) return false;
    for (size_t i = 0; i < dot; ++i) {
        if (!IsLetterOrDigit(fileName[i])) return false;
    }
    return strcasecmp(fileName.c_str() + dot, ".TST") == 0;
}

std::string DefaultTestPath(const std::string& csvPath) {
    std::filesystem::path csv(csvPath);
    std::string stem = csv.filename().string();
    size_t dot = stem.rfind('.');
    // A leading dot is no extension, so ".csv" keeps its name.
    if (dot != std::string::npos && dot > 0) stem.erase(dot);
    for (char& c : stem) {
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    }
    return (csv.parent_path() / (stem + ".TST")).string();
}
