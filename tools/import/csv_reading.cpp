#include "import/csv_reading.h"

#include <csv.h>

namespace {

struct Reading {
    std::vector<CsvRecord>* records;
    CsvRecord current;
    int line = 1;             // line of the byte being fed
    int recordLine = 0;       // line where the unfinished record began; 0 between records
    bool afterReturn = false;  // the previous byte was a carriage return
};

// Blanks are part of a field, as in RFC 4180 and as a spreadsheet saves them.
int NoBlanks(unsigned char) { return 0; }

void EndField(void* data, size_t length, void* context) {
    auto& reading = *static_cast<Reading*>(context);
    reading.current.fields.emplace_back(static_cast<const char*>(data), length);
}

void EndRecord(int, void* context) {
    auto& reading = *static_cast<Reading*>(context);
    reading.current.line = reading.recordLine;
    reading.records->push_back(std::move(reading.current));
    reading.current = CsvRecord{};
    reading.recordLine = 0;
}

}  // namespace

bool ReadCsv(const std::string& text, std::vector<CsvRecord>& records, CsvFault& fault, char delimiter) {
    fault = CsvFault{};
    size_t start = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    csv_parser parser;
    csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI);
    csv_set_space_func(&parser, NoBlanks);
    csv_set_delim(&parser, static_cast<unsigned char>(delimiter));
    Reading reading;
    reading.records = &records;
    // One byte at a time, so that every record learns the line it starts on.
    for (size_t i = start; i < text.size(); ++i) {
        char byte = text[i];
        bool lineEnd = byte == '\n' || byte == '\r';
        if (!lineEnd && reading.recordLine == 0) reading.recordLine = reading.line;
        if (csv_parse(&parser, &byte, 1, EndField, EndRecord, &reading) != 1) {
            fault.line = reading.recordLine != 0 ? reading.recordLine : reading.line;
            fault.message = csv_error(&parser) == CSV_EPARSE
                                ? "a quote out of place: a field that holds a quote must be quoted whole, "
                                  "with the quote doubled"
                                : "the CSV is too large to read";
            csv_free(&parser);
            return false;
        }
        if (byte == '\n' && !reading.afterReturn) ++reading.line;
        if (byte == '\r') ++reading.line;
        reading.afterReturn = byte == '\r';
    }
    int openLine = reading.recordLine;
    if (csv_fini(&parser, EndField, EndRecord, &reading) != 0) {
        fault.line = openLine;
        fault.message = "a quoted field is not closed: its closing quote is missing";
        csv_free(&parser);
        return false;
    }
    csv_free(&parser);
    return true;
}

char FindCsvDelimiter(const std::string& text, size_t fieldCount, bool (*isHeader)(const std::vector<std::string>&)) {
    char chosen = ',';
    int chosenLine = 0;
    for (char delimiter : {',', ';', '\t'}) {
        std::vector<CsvRecord> records;
        CsvFault fault;
        ReadCsv(text, records, fault, delimiter);
        for (CsvRecord& record : records) {
            if (chosenLine != 0 && record.line >= chosenLine) break;
            DropTrailingEmptyFields(record, fieldCount);
            if (record.fields.size() == fieldCount || isHeader(record.fields)) {
                chosen = delimiter;
                chosenLine = record.line;
                break;
            }
        }
    }
    return chosen;
}

void DropTrailingEmptyFields(CsvRecord& record, size_t fieldCount) {
    while (record.fields.size() > fieldCount && record.fields.back().empty()) record.fields.pop_back();
}
