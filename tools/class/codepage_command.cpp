// quillora-tool codepage: shows or sets the code page of a class directory.
#include <filesystem>

#include "class/class_code_page.h"
#include "class/class_commands.h"
#include "text/printable_text.h"
#include "text/code_page.h"

// Number 0 asks which page is in force, and any other number sets it; each failure puts its reason
// on err and returns 1.
int ShowOrSetCodePage(const std::string& directory, int number, std::ostream& out, std::ostream& err) {
    std::string where = Printable(directory.empty() ? "." : directory);
    std::error_code notThere;
    if (!std::filesystem::is_directory(directory.empty() ? "." : directory, notThere)) {
        bool missing = notThere == std::errc::no_such_file_or_directory;
        err << where << ": " << (missing ? "no such directory" : "not a directory") << "\n";
        return 1;
    }
    if (number == 0) {
        // Handed in as 437, so that is the page shown unless ReadClassCodePage assigns another.
        int current = 437;
        std::string path, problem;
        if (!ReadClassCodePage(directory, current, path, problem)) {
            err << problem << "\n";
            return 1;
        }
        out << where << ": " << CodePageLabel(current) << "\n";
        return 0;
    }
    // Looked up before the write, so an unlisted number leaves the directory's setting as it was.
    if (FindCodePage(number) == nullptr) {
        err << "code page " << number << " is not one of " << ListedCodePageText << "\n";
        return 1;
    }
    std::string error;
    // The write reports only a bare reason in error; the directory and file name are put before it
    // here.
    if (!WriteClassCodePage(directory, number, error)) {
        err << where << "/" << CodePageFileName << ": cannot write it: " << error << "\n";
        return 1;
    }
    out << where << ": " << CodePageLabel(number) << " from now on, in " << CodePageFileName
        << "; quillora-tool check names the tests made for another page\n";
    return 0;
}
