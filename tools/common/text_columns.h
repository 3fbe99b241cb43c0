#pragma once
// Text in the columns of a terminal: its width, padded or cut to a width, a number with a fixed
// number of decimals. For the tool's tables (scores, the report).
#include <cstddef>
#include <string>

// Characters on screen of a UTF-8 text (each code point one column, as the tool's texts are).
size_t TextWidth(const std::string& utf8);

// The text with blanks after it (or before it, when right) to fill `width` columns.
std::string Padded(const std::string& text, size_t width, bool right);

// The text cut to at most `width` columns, with "…" at the end when cut.
std::string FitText(const std::string& utf8, size_t width);

// "1.00", "-0.25": a value with the given number of decimals.
std::string Fixed(double value, int decimals);
