// The one-line field editor. The field is redrawn whole before every key and the hardware
// cursor sits on the insertion point; the grave accent inserts a seven-character blank
// placeholder ("___?___") that may carry the text past the field, up to the text's 76.
#include "input/line_editor.h"

#include <cassert>

#include "input/key_reader.h"
#include "screen/screen_writer.h"
#include "platform/console.h"

CharSet AcceptedChars;

namespace {

constexpr int TextRoom = 76;
constexpr uint8_t GraveAccent = 96;
constexpr char Placeholder[] = "___?___";
constexpr int PlaceholderLength = sizeof Placeholder - 1;
constexpr int LastPlaceholderPoint = 67;  // the placeholder goes in only up to here

// Inserts count characters before position point (from 1); whatever is pushed beyond the
// 76th character is cut off.
void InsertAt(CountedString<TextRoom>& text, int point, const uint8_t* characters, int count) {
    assert(point >= 1 && point <= text.length + 1);
    int newLength = text.length + count > TextRoom ? TextRoom : text.length + count;
    // Move the tail right, from its end, keeping only what still fits.
    for (int to = newLength; to >= point + count; --to) text.text[to - 1] = text.text[to - 1 - count];
    for (int i = 0; i < count && point + i <= TextRoom; ++i) text.text[point - 1 + i] = characters[i];
    text.length = uint8_t(newLength);
}

// Removes the character at position point (from 1).
void DeleteAt(CountedString<TextRoom>& text, int point) {
    assert(point >= 1 && point <= text.length);
    for (int i = point; i < text.length; ++i) text.text[i - 1] = text.text[i];
    text.length = uint8_t(text.length - 1);
}

void DrawField(int column, int row, int maxLength, const CountedString<TextRoom>& text) {
    GotoCell(column, row);
    PutText(text);
    for (int i = text.length + 1; i <= maxLength; ++i) PutCell(' ');
}

}  // namespace

CountedString<76> EditLine(int column, int row, int maxLength, CountedString<76> initialText, bool upperCase) {
    assert(maxLength >= 0 && maxLength <= TextRoom);
    assert(initialText.length <= TextRoom);
    // Typing stops at the field's width, and never beyond the text's room.
    int typingRoom = maxLength < TextRoom ? maxLength : TextRoom;

    int noteColumn = CursorColumn();
    int noteRow = CursorRow();
    uint16_t noteShape = GetCursorShape();
    SetCursorShape(NormalCursorShape);

    CountedString<TextRoom> text = initialText;
    int point = text.length + 1;
    bool firstKey = true;
    uint8_t key;
    do {
        DrawField(column, row, maxLength, text);
        MoveCursor(column + point - 1, row);
        key = ReadKeyCode();
        if (upperCase && key >= 'a' && key <= 'z') key = uint8_t(key - 'a' + 'A');

        if (key == KeyBackspace) {
            if (point > 1) {
                DeleteAt(text, point - 1);
                --point;
            }
        } else if (key == KeyDel) {
            if (point <= text.length) DeleteAt(text, point);
        } else if (key == KeyLeft) {
            if (point > 1) --point;
        } else if (key == KeyRight) {
            if (point <= text.length) ++point;
        } else if (key == GraveAccent) {
            // Whatever the field's width, its accepted set and the first-key rule say.
            if (point <= LastPlaceholderPoint) {
                InsertAt(text, point, reinterpret_cast<const uint8_t*>(Placeholder), PlaceholderLength);
                point += PlaceholderLength;
            }
        } else if (InSet(AcceptedChars, key) && text.length < typingRoom) {
            // The length is tested before the first key empties the text: a full initial text
            // stays when its first key is a typed character.
            if (firstKey) {
                text.length = 0;
                point = 1;
            }
            InsertAt(text, point, &key, 1);
            ++point;
        }
        firstKey = false;
    } while (key != KeyEnter && key != KeyEsc);

    if (key == KeyEsc) text = MakeText<TextRoom>("\x1B");
    SetCursorShape(noteShape);
    MoveCursor(noteColumn, noteRow);
    return text;
}
