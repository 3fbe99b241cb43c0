// Text in columns: see text_columns.h.
#include "common/text_columns.h"

#include <cstdint>
#include <cstdio>

size_t TextWidth(const std::string& utf8) {
    size_t width = 0;
    // Bytes of the form 10xxxxxx continue a character and add nothing, so the two bytes of "é"
    // count as 1.
    for (char c : utf8) width += (uint8_t(c) & 0xC0) != 0x80;
    return width;
}

std::string Padded(const std::string& text, size_t width, bool right) {
    // The widths are unsigned, so the comparison keeps a text wider than the column from wrapping
    // round to a huge count.
    std::string blanks(width > TextWidth(text) ? width - TextWidth(text) : 0, ' ');
    return right ? blanks + text : text + blanks;
}

std::string FitText(const std::string& utf8, size_t width) {
    if (TextWidth(utf8) <= width) return utf8;
    std::string cut;
    size_t columns = 0;
    for (char c : utf8) {
        bool starts = (uint8_t(c) & 0xC0) != 0x80;
        // One column is kept for the "…": "abcdefg" at width 5 stops at "e" and gives "abcd…".
        // Stopping only where a character starts never splits one.
        if (starts && ++columns > width - 1) break;
        cut += c;
    }
    return cut + "…";
}

std::string Fixed(double value, int decimals) {
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    std::string result = text;
    // -0.001 with two decimals prints as "-0.00" and loses its sign; "-0.25" holds other digits
    // and keeps it.
    if (result.find_first_not_of("-0.") == std::string::npos && result[0] == '-') result.erase(0, 1);  // no "-0.00"
    return result;
}
