#pragma once
// Texts between the UTF-8 of a CSV or a terminal and the bytes of the program's files, read in
// the tool's code page: the class's, or the one named with --codepage; 437 until one is chosen.
// Conversion each way, with the characters that do not convert named for the teacher and the
// listed code page that holds them.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/counted_string.h"
#include "text/code_page.h"

// Makes the listed page the one every conversion below uses; false, keeping the page before,
// when it is not listed or iconv cannot read it.
bool UseToolCodePage(int number);

// The page the conversions use now.
const CodePageTable& ToolCodePage();

// The listed page that holds every one of the characters, a letter among them, the commonest
// first (852 before 775 for "ł", 866 before 855 for "Ж"); 0 when none does.
int CodePageHolding(const std::u32string& characters);

// Why a text did not convert; empty when it did.
struct TextFault {
    bool notUtf8 = false;
    std::vector<std::string> missing;  // each character the page lacks, once: "\"€\" (U+20AC)"
    std::u32string missingCharacters;  // the same characters themselves
};

// Converts UTF-8 into bytes of the tool's code page; returns false, with the fault filled, when
// the text is not UTF-8 or holds a character that the page has no code for.
bool Utf8ToPageBytes(const std::string& utf8, std::string& bytes, TextFault& fault);

// The UTF-8 form of bytes of the tool's code page, each as the glyph the screen shows (codes 9,
// 10 and 13 too, so that a field never holds a line break that a CSV reader would take for its
// own).
std::string PageBytesToText(const uint8_t* bytes, int count);

// The same for a counted string of the program's records: its bytes as its length byte counts them.
template <int N>
std::string TextOf(const CountedString<N>& text) {
    return PageBytesToText(text.text, text.length);
}

// True when the byte is a letter, a digit, a blank or punctuation in the tool's code page, as a
// test's text holds: false for box drawing, shades, symbols, controls and codes the page leaves
// empty, which a test made for another page shows instead of its letters.
bool IsTextCharacterOfPage(uint8_t byte);

// What in the bytes shows that they were written for another code page than the tool's: the
// first byte that is no text character of the page, or the first word whose letters are of two
// alphabets (a Russian test read as code page 437 gives "Привет" as "Åα¿óÑΓ"); "" when none.
std::string FirstForeignText(const uint8_t* bytes, int count);
