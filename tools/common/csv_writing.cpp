// CSV fields and rows: see csv_writing.h.
#include "common/csv_writing.h"

std::string CsvField(const std::string& text, char delimiter) {
    bool quote = text.find_first_of(std::string("\"\r\n") + delimiter) != std::string::npos ||
                 (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.back() == ' ' ||
                                    text.back() == '\t'));
    if (!quote) return text;
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::string CsvRow(const std::vector<std::string>& fields, char delimiter) {
    std::string row;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) row += delimiter;
        row += CsvField(fields[i], delimiter);
    }
    return row + "\n";
}
