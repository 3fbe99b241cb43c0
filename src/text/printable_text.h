#pragma once
// Texts from a file, a field, a file name or a browser's request made safe for the teacher's
// terminal: a control character (C0, DEL, C1) or a byte that is not UTF-8 would let the text
// drive the terminal (a title change, a cleared screen), so each is written as a "\x1b"-style
// escape instead.
#include <string>

// The text with every control character and every byte outside well-formed UTF-8 as "\xNN"
// (the character's code, or the byte); with keepLineFeeds, line feeds stay as they are.
std::string Printable(const std::string& text, bool keepLineFeeds = false);
