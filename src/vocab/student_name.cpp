// The student's name, asked before every test run in a small box. The prompt cannot be
// cancelled: Esc and an empty answer start the field again.
#include "vocab/student_name.h"

#include "input/line_editor.h"
#include "screen/box_window.h"
#include "screen/colour_scheme.h"
#include "screen/screen_writer.h"
#include "screen/status_line.h"

CountedString<40> FullName;

namespace {

constexpr int BoxLeft = 10, BoxTop = 8, BoxWidth = 60, BoxHeight = 7;
constexpr int FieldColumn = 12, FieldRow = 12, FieldWidth = 40;
constexpr int FirstWordRoom = 25;

}  // namespace

void AskStudentName() {
    OpenBox(BoxLeft, BoxTop, BoxWidth, BoxHeight);
    CurrentAttribute = ColourScheme.NormalText;
    GotoCell(12, 9);
    PutText("Press ENTER or RETURN when finished.");
    GotoCell(12, 11);
    PutText("Type in your full name:");

    CurrentAttribute = ColourScheme.Emphasis;
    ClearSet(AcceptedChars);
    IncludeRange(AcceptedChars, ' ', 'z');
    do {
        // The result may run to 76 characters through the placeholder; the name keeps 40.
        StoreText(FullName, EditLine(FieldColumn, FieldRow, FieldWidth, CountedString<76>{}, false));
    } while (FullName.length == 0 || IsEscText(FullName));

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
