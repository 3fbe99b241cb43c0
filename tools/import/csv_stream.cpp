#include "import/csv_stream.h"

namespace {

bool IsLineEnd(char byte) { return byte == '\n' || byte == '\r'; }

}  // namespace

bool CsvStream::Refuse(const char* message) {
    fault_.line = recordLine_ != 0 ? recordLine_ : line_;
    fault_.message = message;
    return false;
}

bool CsvStream::EndRecord() {
    sink_.FieldEnd();
    int line = recordLine_;
    recordLine_ = 0;
    state_ = State::BetweenRecords;
    if (sink_.RecordEnd(line)) return true;
    stopped_ = true;
    return false;
}

// One byte through the states of a record: a field starts quoted or not; a quote inside a quoted
// field is doubled or ends it; a quote anywhere else is out of place.
bool CsvStream::Take(char byte) {
    if (!IsLineEnd(byte) && recordLine_ == 0) recordLine_ = line_;
    switch (state_) {
        case State::BetweenRecords:
        case State::FieldStart:
            if (IsLineEnd(byte)) {
                // An empty line is no record; a line end after a delimiter ends an empty field.
                if (state_ == State::FieldStart) return EndRecord();
                return true;
            }
            if (byte == delimiter_) {
                sink_.FieldEnd();
                state_ = State::FieldStart;
            } else if (byte == '"') {
                state_ = State::Quoted;
            } else {
                sink_.FieldByte(byte);
                state_ = State::Unquoted;
            }
            return true;
        case State::Unquoted:
            if (byte == delimiter_) {
                sink_.FieldEnd();
                state_ = State::FieldStart;
                return true;
            }
            if (IsLineEnd(byte)) return EndRecord();
            if (byte == '"')
                return Refuse("a quote out of place: a field that holds a quote must be quoted whole, "
                              "with the quote doubled");
            sink_.FieldByte(byte);
            return true;
        case State::Quoted:
            if (byte == '"') state_ = State::QuoteInQuoted;
            else sink_.FieldByte(byte);
            return true;
        case State::QuoteInQuoted:
            if (byte == '"') {
                sink_.FieldByte(byte);
                state_ = State::Quoted;
                return true;
            }
            if (byte == delimiter_) {
                sink_.FieldEnd();
                state_ = State::FieldStart;
                return true;
            }
            if (IsLineEnd(byte)) return EndRecord();
            return Refuse("a quote out of place: a field that holds a quote must be quoted whole, "
                          "with the quote doubled");
    }
    return true;
}

bool CsvStream::Feed(const char* bytes, size_t count) {
    if (stopped_ || fault_.line != 0) return false;
    for (size_t i = 0; i < count; ++i) {
        char byte = bytes[i];
        if (!Take(byte)) return false;
        // Lines as an editor counts them: CRLF is one line end, a lone CR or LF one each.
        if (byte == '\n' && !afterReturn_) ++line_;
        if (byte == '\r') ++line_;
        afterReturn_ = byte == '\r';
    }
    return true;
}

bool CsvStream::Finish() {
    if (stopped_ || fault_.line != 0) return false;
    if (state_ == State::Quoted) {
        fault_.line = recordLine_;
        fault_.message = "a quoted field is not closed: its closing quote is missing";
        return false;
    }
    if (state_ != State::BetweenRecords) return EndRecord();
    return true;
}
