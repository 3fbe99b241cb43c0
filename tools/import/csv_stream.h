#pragma once
// A CSV read as it comes, a piece at a time (RFC 4180 as spreadsheets save it: quoted fields
// holding delimiters, doubled quotes and line breaks; CRLF, LF or CR line ends; empty lines
// skipped), handing each field's bytes on one by one, so that no field or line is ever held
// whole. Blanks are part of a field; a quote out of place and a quoted field left open are faults.
#include <cstddef>
#include <string>

// Why reading stopped early; line 0 when nothing went wrong.
struct CsvFault {
    int line = 0;
    std::string message;
};

// What a CsvStream reads goes to one of these.
class CsvSink {
public:
    virtual ~CsvSink() = default;
    virtual void FieldByte(char byte) = 0;
    virtual void FieldEnd() = 0;
    // The record that started on the line ends; false stops the reading there.
    virtual bool RecordEnd(int line) = 0;
};

class CsvStream {
public:
    CsvStream(char delimiter, CsvSink& sink) : delimiter_(delimiter), sink_(sink) {}

    // Reads the bytes; false once the sink stopped the reading or at the first fault (Fault
    // says which); nothing after that is read.
    bool Feed(const char* bytes, size_t count);
    // Ends the input, ending its last record; false when a quoted field is left open.
    bool Finish();

    const CsvFault& Fault() const { return fault_; }
    // The line of the next byte, and the line where the record being read began (0 between
    // records).
    int Line() const { return line_; }
    int OpenRecordLine() const { return recordLine_; }

private:
    enum class State { BetweenRecords, FieldStart, Unquoted, Quoted, QuoteInQuoted };
    bool Take(char byte);
    bool EndRecord();
    bool Refuse(const char* message);

    char delimiter_;
    CsvSink& sink_;
    State state_ = State::BetweenRecords;
    int line_ = 1;
    int recordLine_ = 0;
    bool afterReturn_ = false;
    bool stopped_ = false;
    CsvFault fault_;
};
