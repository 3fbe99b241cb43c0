#include "program/class_code_page.h"

#include <cstdio>

#include "platform/host.h"
#include "text/class_code_page.h"

namespace {

// More than any number and its line end; a longer file is not a code page file.
constexpr int FileRoom = 32;

}  // namespace

bool LoadClassCodePage() {
    char text[FileRoom];
    int length = 0;
    int code = ReadSmallTextFile(CodePageFileName, text, FileRoom, length);
    if (code == 2) return true;
    if (code != 0) {
        std::fprintf(stderr, "quillora: %s: the class's code page file cannot be read (%s); "
                             "the teacher sets it with \"quillora-tool codepage . N\"\n", CodePageFileName,
                     code == 5 ? "it is no small readable file" : "a read error");
        return false;
    }
    int number = 0;
    if (!ParseCodePageText(text, length, number)) {
        std::fprintf(stderr, "quillora: %s holds no code page number; it must hold one of %s\n", CodePageFileName,
                     ListedCodePageText);
        return false;
    }
    if (FindCodePage(number) == nullptr) {
        std::fprintf(stderr, "quillora: %s names code page %d, which is not one of %s\n", CodePageFileName, number,
                     ListedCodePageText);
        return false;
    }
    if (number == 437) return true;
    if (!BuildCodePageTable(number, ClassCodePage)) {
        std::fprintf(stderr, "quillora: %s names code page %d, which the C library's iconv cannot convert here\n",
                     CodePageFileName, number);
        return false;
    }
    return true;
}
