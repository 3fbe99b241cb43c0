/*
 * Writes a progress record to the terminal's output as one OSC string: two texts in hex, then
 * three numbers, parted by semicolons. ChooseProgressReport must run first, since reports stay off
 * until it finds the variable set to exactly osc.
 */
#include "terminal/progress_report.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "platform/console.h"
#include "terminal/terminal_output.h"
#include "text/class_code_page.h"

bool ProgressWanted = false;

namespace {

constexpr const char* OscProgressStart = "\033]7702;";

// The text's characters in the class's code page as UTF-8, each byte as two hexadecimal digits.
void OutputHexText(const uint8_t* text, int length) {
    // As hex digits the text cannot bring in a semicolon, BEL or ESC that would break up the
    // record; a byte C3h goes out as c3.
    static constexpr char Hex[] = "0123456789abcdef";
    while (length > 0 && text[length - 1] == ' ') --length;
    for (int i = 0; i < length; ++i) {
        char utf8[4];
        int count = ClassCharacterUtf8(text[i], utf8);
        for (int j = 0; j < count; ++j) {
            // Where plain char is signed, a byte from 80h up would otherwise give a negative index
            // into Hex.
            auto byte = static_cast<uint8_t>(utf8[j]);
            OutputByte(Hex[byte >> 4]);
            OutputByte(Hex[byte & 15]);
        }
    }
}

}  // namespace

void ChooseProgressReport() {
    const char* chosen = std::getenv("QUILLORA_PROGRESS");
    ProgressWanted = chosen != nullptr && std::strcmp(chosen, "osc") == 0;
}

void ReportProgress(const uint8_t* name, int nameLength, const uint8_t* test, int testLength, int asked, int count,
                    int right) {
    if (!ProgressWanted) return;
    OutputText(OscProgressStart);
    OutputHexText(name, nameLength);
    OutputByte(';');
    OutputHexText(test, testLength);
    for (int value : {asked, count, right}) {
        OutputByte(';');
        OutputNumber(value);
    }
    OutputByte('\a');
}
