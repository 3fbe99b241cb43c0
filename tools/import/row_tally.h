#pragma once
// The rows of a CSV as make reads them from a stream: of each field its first bytes and what make
// must know of the whole of it, however long it is; of each row its first fields and the count of
// all of them. A row is thus held in a few KiB whatever its length.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "import/csv_stream.h"
#include "text/utf8.h"

// Well past the longest field that fits a test (74 characters of up to 4 bytes in UTF-8), so a
// field of more bytes is too long whatever it holds.
constexpr size_t FieldKeptBytes = 1024;
constexpr size_t RowKeptFields = 8;
// The characters the tool's code page lacks that a field's tally names.
constexpr size_t MissingKept = 16;

struct FieldTally {
    std::string kept;               // its first FieldKeptBytes bytes
    size_t size = 0;                // all its bytes
    size_t characters = 0;          // all its characters (the text is UTF-8)
    int lineFeeds = 0;
    bool blank = true;              // nothing but blanks and tabs, or nothing at all
    bool semicolon = false;         // holds a ';'
    int control = -1;               // its first control code (C0, DEL, or C1 as U+0080-U+009F); -1 if none
    std::vector<char32_t> missing;  // the first MissingKept characters the tool's code page lacks, each once

    bool Whole() const { return size <= FieldKeptBytes; }
    void Add(char byte);
    // Empty again, keeping the room it had: rows come by the million.
    void Clear();

private:
    Utf8Input utf8_{};
    bool afterC2_ = false;  // the last byte began a character U+0080-U+00BF
};

struct RowTally {
    int line = 0;                           // where it starts
    FieldTally fields[RowKeptFields];       // its first fields, as many as it has up to RowKeptFields
    size_t count = 0;                       // all of its fields
    size_t filled = 0;               // 1 + the index of its last non-empty field; 0 when none is
    bool blank = true;               // every field blank

    // Its field count without the empty fields at its end past `fieldCount`, which spreadsheets
    // save for columns that once held something.
    size_t CountWithoutTrailingEmpty(size_t fieldCount) const;
    // The texts of its kept fields, whole ones as they are.
    std::vector<std::string> KeptTexts() const;
    // True when its first n fields are all there and whole.
    bool Whole(size_t n) const;
    // The fields kept.
    size_t Kept() const { return count < RowKeptFields ? count : RowKeptFields; }
    void Clear();
};

// Tallies each row of a CsvStream and hands it to `row`, which returns false to stop the reading.
class RowTallier : public CsvSink {
public:
    explicit RowTallier(std::function<bool(const RowTally&)> row) : row_(std::move(row)) {}
    void FieldByte(char byte) override;
    void FieldEnd() override;
    bool RecordEnd(int line) override;

private:
    FieldTally& Field() { return current_.count < RowKeptFields ? current_.fields[current_.count] : past_; }

    std::function<bool(const RowTally&)> row_;
    RowTally current_;
    FieldTally past_;  // a field beyond the kept ones, tallied only for its row's counts
};
