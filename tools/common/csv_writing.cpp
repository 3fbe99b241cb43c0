// CSV fields and rows: see csv_writing.h.
#include "common/csv_writing.h"

#include "text/spreadsheet_guard.h"

namespace {

// Digits with nothing but blanks and the marks of numbers, dates and times between them.
bool LooksLikeANumber(const std::string& text) {
    // Keeps "-" or "..." from passing as numbers: "1/2" and "12:30" are true, while "1e5" is false
    // at its letter.
    bool digit = false;
    for (char c : text) {
        if (c >= '0' && c <= '9')
            digit = true;
        else if (std::string_view(" .,:/-+%").find(c) == std::string_view::npos)
            return false;
    }
    return digit;
}

}  // namespace

void AppendCsvField(std::string& row, std::string_view text, char delimiter) {
    // The emptiness test comes first because front and back may not be called on an empty text; an
    // empty field is written without quotes.
    bool quote = !text.empty() && (text.front() == ' ' || text.front() == '\t' || text.back() == ' ' || text.back() == '\t');
    for (char c : text) quote = quote || c == '"' || c == '\r' || c == '\n' || c == delimiter;
    if (!quote) {
        row += text;
        return;
    }
    row += '"';
    for (char c : text) {
        // An inner quote is written twice, so a "b" becomes "a ""b""".
        if (c == '"') row += '"';
        row += c;
    }
    row += '"';
}

std::string CsvField(const std::string& text, char delimiter) {
    std::string out;
    AppendCsvField(out, text, delimiter);
    return out;
}

bool NeedsSpreadsheetGuard(const std::string& text) {
    // Either reason is enough: the start of a formula, or a text made wholly of digits and number
    // marks.
    return NeedsFormulaGuard(text.data(), int(text.size())) || LooksLikeANumber(text);
}

std::string SpreadsheetText(const std::string& text) { return NeedsSpreadsheetGuard(text) ? FormulaGuard + text : text; }

// Fields get quotes here but no apostrophe; a caller that wants the guard passes them through
// SpreadsheetText first. No fields give a bare line feed.
std::string CsvRow(const std::vector<std::string>& fields, char delimiter) {
    std::string row;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) row += delimiter;
        row += CsvField(fields[i], delimiter);
    }
    return row + "\n";
}
