/*
 * Sends each look-up to the table in ClassCodePage or to the code page 437 functions; OtherPage
 * decides on every call, by the table's number alone.
 */
#include "text/class_code_page.h"

#include "text/cp437.h"
#include "text/utf8.h"

CodePageTable ClassCodePage;

namespace {

bool OtherPage() { return ClassCodePage.number != 0 && ClassCodePage.number != 437; }

}  // namespace

char32_t ClassCharacter(uint8_t code) { return OtherPage() ? ClassCodePage.characters[code] : Cp437ToUnicode(code); }

bool ClassCodeOf(char32_t character, uint8_t& code) {
    return OtherPage() ? UnicodeToCodePage(ClassCodePage, character, code) : UnicodeToCp437(character, code);
}

int ClassCharacterUtf8(uint8_t code, char* out) { return EncodeUtf8(ClassCharacter(code), out); }

// Codes below 128 give None even for letters, though a built table marks "A" Latin.
LetterScript ClassLetterScriptBeyondAscii(uint8_t code) {
    return OtherPage() && code >= 128 ? ClassCodePage.scripts[code] : LetterScript::None;
}
