// Code page 437's letters compared and sorted as a reader does: the few facts of its letters,
// built into two tables of the 256 codes when the program is compiled.
#include "text/cp437_case.h"

#include <array>
#include <cstddef>

namespace {

// The capitals beyond ASCII whose small letter the page holds too; its other capitals (most of
// the Greek ones) have none to be folded to.
struct CasePair {
    uint8_t capital, small;
};
constexpr CasePair CasePairs[] = {
    {0x80, 0x87},  // Ç ç
    {0x8E, 0x84},  // Ä ä
    {0x8F, 0x86},  // Å å
    {0x90, 0x82},  // É é
    {0x92, 0x91},  // Æ æ
    {0x99, 0x94},  // Ö ö
    {0x9A, 0x81},  // Ü ü
    {0xA5, 0xA4},  // Ñ ñ
    {0xE4, 0xE5},  // Σ σ
    {0xE8, 0xED},  // Φ φ
};

// The base letter of each code from 80h to A5h (Ç ü é â ä à å ç ê ë è ï î ì Ä Å É æ Æ ô ö ò û ù
// ÿ Ö Ü, then ¢ £ ¥ ₧ ƒ, then á í ó ú ñ Ñ); '.' where the code is no letter.
constexpr char AccentedBases[] = "cueaaaaceeeiiiaaeaaooouuyou.....aiounn";
constexpr int FirstAccented = 0x80;
constexpr uint8_t SharpS = 0xE1;  // ß, sorted beside s

constexpr std::array<uint8_t, 256> FoldedCase = [] {
    std::array<uint8_t, 256> table{};
    for (int code = 0; code < 256; ++code) table[size_t(code)] = uint8_t(code);
    for (int code = 'A'; code <= 'Z'; ++code) table[size_t(code)] = uint8_t(code - 'A' + 'a');
    for (const CasePair& pair : CasePairs) table[pair.capital] = pair.small;
    return table;
}();

constexpr std::array<uint8_t, 256> BaseLetter = [] {
    std::array<uint8_t, 256> table = FoldedCase;
    for (int i = 0; AccentedBases[i] != '\0'; ++i)
        if (AccentedBases[i] != '.') table[size_t(FirstAccented + i)] = uint8_t(AccentedBases[i]);
    table[SharpS] = 's';
    return table;
}();

static_assert(sizeof AccentedBases - 1 == 0xA6 - FirstAccented, "one base letter for each code from 80h to A5h");

}  // namespace

uint8_t Cp437FoldedCase(uint8_t code) { return FoldedCase[code]; }

uint8_t Cp437BaseLetter(uint8_t code) { return BaseLetter[code]; }
