#include "class/class_code_page.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "common/code_page_text.h"
#include "text/printable_text.h"
#include "common/tool_files.h"
#include "posix/file_name_lookup.h"
#include "text/code_page.h"

namespace {

std::string FilePath(const std::string& directory, const std::string& name) {
    return (std::filesystem::path(directory.empty() ? "." : directory) / name).string();
}

}  // namespace

std::string CodePageLabel(int number) {
    const CodePageName* page = FindCodePage(number);
    return "code page " + std::to_string(number) + (page != nullptr ? std::string(" (") + page->languages + ")" : "");
}

bool ReadClassCodePage(const std::string& directory, int& number, std::string& path, std::string& problem) {
    number = 437;
    // The program's own look-up: the name itself, else another spelling. A directory that is
    // missing or cannot be listed has no page of its own: the command that reads it says what
    // is wrong with it.
    if (FindFileIgnoringCase(FilePath(directory, CodePageFileName).c_str(), path) != 0) {
        path.clear();
        return true;
    }
    std::string bytes, error;
    if (!ReadWholeFile(path, bytes, error)) {
        problem = Printable(path) + ": cannot read it: " + error;
        return false;
    }
    int named = 0;
    CodePageFileText text = ClassifyCodePageFile(bytes.data(), bytes.size(), named);
    if (text == CodePageFileText::NoNumber) {
        problem = Printable(path) + ": holds no code page number, so the program will not start here; "
                  "set one with \"quillora-tool codepage DIR N\", N one of " + ListedCodePageText;
        return false;
    }
    if (text == CodePageFileText::NotListed) {
        problem = Printable(path) + ": names code page " + std::to_string(named) +
                  ", which is not one of " + ListedCodePageText + ", so the program will not start here";
        return false;
    }
    number = named;
    return true;
}

bool WriteClassCodePage(const std::string& directory, int number, std::string& error) {
    // A file there under another spelling is the one the program reads: it is replaced, so that
    // the directory never holds two.
    std::string path;
    if (FindFileIgnoringCase(FilePath(directory, CodePageFileName).c_str(), path) != 0)
        path = FilePath(directory, CodePageFileName);
    if (!WriteFileAtomically(path, std::to_string(number) + "\n", error)) return false;
    // Every student's program reads it; only the teacher writes it.
    if (chmod(path.c_str(), 0644) != 0) {
        error = "written, but its mode cannot be set to 0644";
        return false;
    }
    return true;
}

bool SelectCodePage(int named, const std::string& directory, std::ostream& err) {
    int number = named;
    std::string path, problem;
    if (named == 0 && !ReadClassCodePage(directory, number, path, problem)) {
        err << problem << " (for this command alone, --codepage N names the page)\n";
        return false;
    }
    if (FindCodePage(number) == nullptr) {
        err << "code page " << number << " is not one of " << ListedCodePageText << "\n";
        return false;
    }
    if (!UseToolCodePage(number)) {
        err << "code page " << number << " cannot be read through the C library's iconv here\n";
        return false;
    }
    return true;
}
