#pragma once
// The one-line field editor: edits a text in place on the screen, with the hardware cursor on the
// insertion point, until Enter (the text) or Esc (the one-character text 27).
#include "input/key_reader.h"
#include "platform/counted_string.h"

extern CharSet AcceptedChars;  // filled by the caller before each EditLine, read by EditLine

// Edits the field of maxLength cells at (column, row) in CurrentAttribute.
CountedString<76> EditLine(int column, int row, int maxLength, CountedString<76> initialText, bool upperCase);

// True when an edit's result is the one-character Esc text.
template <int N>
bool IsEscText(const CountedString<N>& text) {
    return text.length == 1 && text.text[0] == KeyEsc;
}
