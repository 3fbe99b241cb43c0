/*
 * Chooses the class's code page at start: the file's text is read into a local buffer and
 * classified, and a table is built in ClassCodePage only for a listed page other than 437.
 */
#include "program/class_code_page.h"

#include <cstdio>

#include "platform/host.h"
#include "text/class_code_page.h"

bool LoadClassCodePage() {
    char text[CodePageFileRoom];
    int length = 0;
    int code = ReadSmallTextFile(CodePageFileName, text, CodePageFileRoom, length);
    // Code 2 also covers a directory that cannot be listed, so that case keeps 437 without a
    // message.
    if (code == 2) return true;
    if (code != 0) {
        std::fprintf(stderr, "quillora: %s: the class's code page file cannot be read (%s); "
                             "the teacher sets it with \"quillora-tool codepage . N\"\n", CodePageFileName,
                     code == 5 ? "it is no small readable file" : "a read error");
        return false;
    }
    int number = 0;
    CodePageFileText named = ClassifyCodePageFile(text, size_t(length), number);
    if (named == CodePageFileText::NoNumber) {
        std::fprintf(stderr, "quillora: %s holds no code page number; it must hold one of %s\n", CodePageFileName,
                     ListedCodePageText);
        return false;
    }
    if (named == CodePageFileText::NotListed) {
        std::fprintf(stderr, "quillora: %s names code page %d, which is not one of %s\n", CodePageFileName, number,
                     ListedCodePageText);
        return false;
    }
    // Naming 437 ends as a missing file does, with ClassCodePage untouched and no call to iconv
    // needed.
    if (number == 437) return true;
    if (!BuildCodePageTable(number, ClassCodePage)) {
        std::fprintf(stderr, "quillora: %s names code page %d, which the C library's iconv cannot convert here\n",
                     CodePageFileName, number);
        return false;
    }
    return true;
}
