// The student's name, asked before every test run in a small box. The prompt cannot be
// cancelled: Esc and an empty answer start the field again, and so does a word typed in two
// alphabets, after a message.
#include "vocab/student_name.h"

#include "input/line_editor.h"
#include "messages/message_line.h"
#include "screen/box_window.h"
#include "screen/colour_scheme.h"
#include "screen/screen_writer.h"
#include "screen/status_line.h"
#include "text/class_code_page.h"

CountedString<40> FullName;

namespace {

constexpr int BoxLeft = 10, BoxTop = 8, BoxWidth = 60, BoxHeight = 7;
constexpr int FieldColumn = 12, FieldRow = 12, FieldWidth = 40;
constexpr int FirstWordRoom = 25;
constexpr MessageCode MixedAlphabetsMessage = 182;

LetterScript ScriptOfCode(uint8_t code) {
    bool asciiLetter = (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z');
    return asciiLetter ? LetterScript::Latin : ClassLetterScriptBeyondAscii(code);
}

// A word of Latin and Cyrillic (or Greek) letters is a keyboard left in the other layout, or a
// look-alike letter: "Иvan", or "Anna" with a Cyrillic "А". Kept, it would file the student's
// results under a name nobody can type again.
bool MixesAlphabets(const CountedString<40>& name) {
    LetterScript word = LetterScript::None;
    for (int i = 0; i < name.length; ++i) {
        if (name.text[i] == ' ') {
            word = LetterScript::None;
            continue;
        }
        LetterScript script = ScriptOfCode(name.text[i]);
        if (script == LetterScript::None) continue;
        if (word != LetterScript::None && word != script) return true;
        word = script;
    }
    return false;
}

// Blank to "z", as ever, and the letters beyond ASCII that the class's code page holds.
void AcceptNameCharacters() {
    ClearSet(AcceptedChars);
    IncludeRange(AcceptedChars, ' ', 'z');
    for (int code = 128; code < 256; ++code) {
        if (ClassLetterScriptBeyondAscii(uint8_t(code)) != LetterScript::None) IncludeRange(AcceptedChars, code, code);
    }
}

}  // namespace

void AskStudentName() {
    OpenBox(BoxLeft, BoxTop, BoxWidth, BoxHeight);
    CurrentAttribute = ColourScheme.NormalText;
    GotoCell(12, 9);
    PutText("Press ENTER or RETURN when finished.");
    GotoCell(12, 11);
    PutText("Type in your full name:");

    for (;;) {
        CurrentAttribute = ColourScheme.Emphasis;
        AcceptNameCharacters();
        // The result may run to 76 characters through the placeholder; the name keeps 40.
        StoreText(FullName, EditLine(FieldColumn, FieldRow, FieldWidth, CountedString<76>{}, false));
        if (FullName.length == 0 || IsEscText(FullName)) continue;
        if (!MixesAlphabets(FullName)) break;
        ShowMessage(MixedAlphabetsMessage);
    }

    StoreText(FullName, PadText(FullName, FieldWidth));
    CloseBox(BoxLeft, BoxTop, BoxWidth, BoxHeight);
    DrawClock();
}

CountedString<25> FirstWord(const CountedString<40>& name) {
    CountedString<25> word{};
    // The first character is taken whatever it is, a blank too; then up to the next blank.
    // The name is always padded to 40, so the text's end is only a guard for shorter ones.
    int i = 1;
    while (i <= name.length) {
        AppendChar(word, name.text[i - 1]);
        ++i;
        if (i == FirstWordRoom + 1 || i > name.length || name.text[i - 1] == ' ') break;
    }
    return word;
}
