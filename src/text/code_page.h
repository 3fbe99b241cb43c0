#pragma once
// The code pages a class directory may use: DOS's pages for the languages beyond code page
// 437, each turned into a table of 256 characters from the C library's iconv when it is needed.
// Codes 0-31 and 127, which iconv gives as controls, keep in every page the glyphs the screen
// has always drawn for them (☺☻♥…⌂). The file that names a class's page, and how it is read.
#include <cstddef>
#include <cstdint>

// The file of a class directory that holds its code page's number; without it the page is 437.
constexpr const char* CodePageFileName = "QUARB.CP";

struct CodePageName {
    int number;
    const char* iconvName;  // the name the C library's iconv knows it by
    const char* languages;  // what a teacher writes in it
};

constexpr CodePageName ListedCodePages[] = {
    {437, "CP437", "English and Western European"},
    {737, "CP737", "Greek"},
    {775, "CP775", "Baltic"},
    {850, "CP850", "Western European"},
    {852, "CP852", "Central European"},
    {855, "CP855", "Cyrillic"},
    {857, "CP857", "Turkish"},
    {860, "CP860", "Portuguese"},
    {861, "CP861", "Icelandic"},
    {863, "CP863", "Canadian French"},
    {865, "CP865", "Nordic"},
    {866, "CP866", "Cyrillic (Russian)"},
    {869, "CP869", "Greek"},
    {1125, "CP1125", "Ukrainian"},
};

// The listed page of that number, or nullptr.
const CodePageName* FindCodePage(int number);

// "437, 737, 775, ... and 1125", for messages.
constexpr const char* ListedCodePageText = "437, 737, 775, 850, 852, 855, 857, 860, 861, 863, 865, 866, 869 or 1125";

// The number a code page file holds: digits, with blanks and one line end around them. False
// when the text is anything else (empty, a word, a sign, more than one number).
bool ParseCodePageText(const char* text, int length, int& number);

// More than any number and its line end: a longer file is not a code page file.
constexpr int CodePageFileRoom = 32;

// What a code page file's text names: a listed page, no number (a text of more than
// CodePageFileRoom bytes holds none), or a number that is not listed. Sets number to the one found.
enum class CodePageFileText { Listed, NoNumber, NotListed };
CodePageFileText ClassifyCodePageFile(const char* text, size_t length, int& number);

enum class LetterScript : uint8_t { None, Latin, Greek, Cyrillic, Other };

struct CodePageTable {
    int number;                  // the page; 0 while the table is not built
    char32_t characters[256];    // what each code shows; U+FFFD where the page has no character
    bool defined[256];           // the page gives the code a character (controls included)
    LetterScript scripts[256];   // the alphabet of a letter, None for every other character
};

// Builds the table of a listed page through iconv; false, with the table not built, when the
// page is not listed or iconv cannot read it.
bool BuildCodePageTable(int number, CodePageTable& table);

// The code for a Unicode character in the page; false when the page has none. Controls and
// ASCII are themselves; beyond ASCII a character of the page's upper half wins over a glyph of
// 0-31 that looks the same (code page 850's ¶ is F4h, not 14h).
bool UnicodeToCodePage(const CodePageTable& page, char32_t character, uint8_t& code);

// Writes the UTF-8 form of the character for code to out (at most 4 bytes); returns the count.
int CodePageToUtf8(const CodePageTable& page, uint8_t code, char* out);
