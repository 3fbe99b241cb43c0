// Names compared and sorted through code page 437's case and base-letter tables.
#include "report/student_names.h"

#include <algorithm>

#include "text/cp437.h"
#include "text/cp437_case.h"
#include "text/utf8.h"

namespace {

bool IsBlank(char32_t character) { return character == ' ' || character == '\t' || character == 0xA0; }

// Calls each(code, character) for the characters of the text, blanks trimmed and each run of
// them given as one blank; code is the code page 437 code, or -1 for a character it lacks (or a
// byte that is no UTF-8), whose bytes are then in `bytes`.
template <typename Each>
void EachCharacter(const std::string& utf8, Each each) {
    bool blankPending = false, started = false;
    size_t at = 0;
    while (at < utf8.size()) {
        size_t from = at;
        char32_t character = 0;
        if (!DecodeUtf8(utf8.data(), utf8.size(), at, character)) character = 0xFFFD, at = from + 1;
        if (IsBlank(character)) {
            blankPending = started;
            continue;
        }
        if (blankPending) each(' ', std::string(" "));
        blankPending = false;
        started = true;
        uint8_t code = 0;
        bool known = character != 0xFFFD && UnicodeToCp437(character, code);
        each(known ? int(code) : -1, utf8.substr(from, at - from));
    }
}

void AppendCode(std::string& out, uint8_t code) {
    char bytes[4];
    out.append(bytes, size_t(Cp437ToUtf8(code, bytes)));
}

}  // namespace

std::string StudentKey(const std::string& utf8) {
    std::string key;
    EachCharacter(utf8, [&](int code, const std::string& bytes) {
        if (code < 0 || code < 32)
            key += bytes;
        else
            AppendCode(key, Cp437FoldedCase(uint8_t(code)));
    });
    return key;
}

bool NameHolds(const std::string& nameKey, const std::string& partKey) {
    return nameKey.find(partKey) != std::string::npos;
}

std::string StudentSortKey(const std::string& utf8) {
    // Three levels, each after a byte below every letter: the base letters, the folded letters
    // (accents), the name as written (case). Base letters are ASCII or codes 80h-FFh, which sort
    // after z; a character code page 437 lacks sorts after all of them by its bytes. A number
    // sorts by its value ("Student 2" before "Student 10"): its digits after their count.
    std::string base, folded, digits;
    auto endNumber = [&] {
        if (digits.empty()) return;
        base += char('0' + std::min<size_t>(digits.size(), 9));
        base += digits;
        digits.clear();
    };
    EachCharacter(utf8, [&](int code, const std::string& bytes) {
        if (code >= '0' && code <= '9') {
            digits += char(code);
            folded += char(code);
            return;
        }
        endNumber();
        if (code < 0) {
            base += '\xFF' + bytes;
            folded += '\xFF' + bytes;
            return;
        }
        base += char(Cp437BaseLetter(uint8_t(code)));
        folded += char(Cp437FoldedCase(uint8_t(code)));
    });
    endNumber();
    return base + '\x01' + folded + '\x01' + utf8;
}
