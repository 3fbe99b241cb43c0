// The journal's one reader: its bytes split into RFC 4180 records and each record's fields
// checked into a JournalRun; a journal a spreadsheet saved again is read by its header.
#include "formats/journal_reader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "formats/journal_line.h"
#include "formats/rating_table.h"
#include "text/spreadsheet_guard.h"

namespace {

constexpr size_t JournalFields = JournalFieldCount;
// The writer's room, twice the longest line the program writes (about 500 bytes).
constexpr size_t LongestRecord = JournalLineRoom;

// The keys of the choices, "1" on, and the key's "0" for an item whose answer no key can match.
const std::string ChoiceDigits = std::string("123456789").substr(0, ChoiceCount);
const std::string KeyDigits = "0" + ChoiceDigits;
const std::string ChoiceRange = std::string("1-") + LastChoiceKey;
constexpr size_t MostColumns = 64;      // a sheet saved again may have grown columns of its own

// Sets to the bytes without the blanks and carriage returns at their ends and without a carriage
// return inside (as the byte reader drops them), reusing the target's room.
void AssignTrimmed(std::string& target, const char* from, const char* to) {
    while (from < to && (*from == ' ' || *from == '\t' || *from == '\r')) ++from;
    while (to > from && (to[-1] == ' ' || to[-1] == '\t' || to[-1] == '\r')) --to;
    if (!std::memchr(from, '\r', size_t(to - from))) {
        target.assign(from, size_t(to - from));
        return;
    }
    target.clear();
    for (const char* at = from; at < to; ++at)
        if (*at != '\r') target += *at;
}

// Sets to the text without the blanks at its ends, reusing the target's room.
void AssignTrimmed(std::string& target, const std::string& text) {
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        target.clear();
        return;
    }
    size_t last = text.find_last_not_of(" \t");
    target.assign(text, first, last - first + 1);
}

bool AllDigits(const std::string& text, size_t from, size_t count) {
    if (from + count > text.size()) return false;
    for (size_t i = from; i < from + count; ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

int Number(const std::string& text, size_t from, size_t count) {
    int value = 0;
    for (size_t i = from; i < from + count; ++i) value = value * 10 + (text[i] - '0');
    return value;
}

// "75.00" from 7500.
std::string Hundredths(int hundredths) {
    std::string text = std::to_string(hundredths / 100);
    text += '.';
    text += char('0' + hundredths % 100 / 10);
    text += char('0' + hundredths % 10);
    return text;
}

// A whole number of at most 12 digits, no sign.
bool WholeNumber(const std::string& text, std::int64_t& value) {
    if (text.empty() || text.size() > 12 || !AllDigits(text, 0, text.size())) return false;
    value = std::stoll(text);
    return true;
}

// "2026-12-21T09:14:03+01:00" (or "Z" for UTC): the moment in UTC and the local day.
bool ParseFinished(const std::string& text, std::int64_t& utcSeconds, std::int64_t& localDay) {
    bool zulu = text.size() == 20 && text[19] == 'Z';
    if (!zulu && text.size() != 25) return false;
    if (!AllDigits(text, 11, 2) || !AllDigits(text, 14, 2) || !AllDigits(text, 17, 2) || text[10] != 'T' ||
        text[13] != ':' || text[16] != ':' || !DayOfDate(text.substr(0, 10), localDay))
        return false;
    int hour = Number(text, 11, 2), minute = Number(text, 14, 2), second = Number(text, 17, 2);
    if (hour > 23 || minute > 59 || second > 60) return false;
    int offset = 0;
    if (!zulu) {
        if ((text[19] != '+' && text[19] != '-') || !AllDigits(text, 20, 2) || text[22] != ':' || !AllDigits(text, 23, 2))
            return false;
        int offsetHours = Number(text, 20, 2), offsetMinutes = Number(text, 23, 2);
        if (offsetHours > 14 || offsetMinutes > 59) return false;
        offset = (offsetHours * 60 + offsetMinutes) * 60 * (text[19] == '-' ? -1 : 1);
    }
    utcSeconds = localDay * 86400 + hour * 3600 + minute * 60 + second - offset;
    return true;
}

// Checks one record's fields (already trimmed, in the journal's order, given where they lie in
// the record) into a run; returns "" or what is wrong. The answers and the key may come after an
// apostrophe or bare (as 1.0.0 wrote them); a percentage may be as a spreadsheet saved it again
// ("75", "75,00") when it agrees with right and asked.
std::string RunFromFieldList(const std::string* const* list, JournalRun& run);

}  // namespace

// Splits the stream into records. Between records and inside unquoted fields only the
// delimiters count; a quote opens a field only at its start. The journal is written a line at a
// time, so a line cut short inside a quoted field (a run broken off, then a line break and the
// next run appended) must not swallow the lines after it: a record that spans lines and does not
// come out as eleven fields is reported at its first line, and what followed that line is read
// again as records of its own.
class JournalRecordSplitter {
public:
    JournalRecordSplitter(const std::function<void(const JournalRun&)>& onRun,
                   const std::function<void(int, const std::string&)>& onDamage, char delimiter)
        : onRun_(onRun), onDamage_(onDamage), delimiter_(delimiter) {
        for (size_t i = 0; i < JournalFields; ++i) column_[i] = i;
    }

    void Feed(const char* bytes, size_t count) {
        size_t i = 0;
        while (i < count) {
            // A whole line whose quoted fields hold no quote, as nearly every line is, is split
            // at its delimiters at once; every other line goes byte by byte.
            if (!inRecord_ && replay_.empty()) {
                const char* start = bytes + i;
                const char* end = static_cast<const char*>(std::memchr(start, '\n', count - i));
                size_t length = end ? size_t(end - start) : 0;
                bool empty = length == 0 || (length == 1 && *start == '\r');
                if (end && length <= LongestRecord && (empty || SplitLine(start, length))) {
                    ++physicalLine_;
                    i += length + 1;
                    continue;
                }
            }
            Byte(bytes[i++]);
            while (!replay_.empty()) Replay();
        }
    }

    void Finish() {
        while (inRecord_) {
            Fail(state_ == State::Quoted ? "a quoted field is not closed: the line is cut short"
                                         : "the line is cut short: it has no line end");
            while (!replay_.empty()) Replay();
        }
    }

private:
    enum class State { FieldStart, Unquoted, Quoted, QuoteInQuoted, Broken };

    // Feeds the bytes queued by a failed record; a failure among them queues its own bytes
    // before the rest of these.
    void Replay() {
        std::string queue;
        queue.swap(replay_);
        for (size_t at = 0; at < queue.size(); ++at) {
            Byte(queue[at]);
            if (!replay_.empty()) {
                replay_.append(queue, at + 1, std::string::npos);
                return;
            }
        }
    }

    void Byte(char c) {
        if (c == '\n') ++physicalLine_;
        if (!inRecord_) {
            if (c == '\n' || c == '\r') return;  // empty lines are not records
            inRecord_ = true;
            recordLine_ = physicalLine_;
            state_ = State::FieldStart;
            raw_.clear();
        }
        if (state_ != State::Broken) {
            raw_ += c;
            if (raw_.size() > LongestRecord) {
                if (SpansLines()) {
                    Fail("");
                    return;
                }
                problem_ = "the line is longer than " + std::to_string(LongestRecord) + " bytes";
                state_ = State::Broken;
            }
        }
        switch (state_) {
        case State::Broken:
            if (c == '\n') EndRecord();
            return;
        case State::FieldStart:
            if ((c == ' ' || c == '\t') && c != delimiter_) return;  // blanks before a field are trimmed anyway
            if (c == '"') {
                state_ = State::Quoted;
                return;
            }
            state_ = State::Unquoted;
            [[fallthrough]];
        case State::Unquoted:
            if (c == '"') {
                problem_ = "a quote out of place in field " + std::to_string(fieldCount_ + 1);
                state_ = State::Broken;
                if (SpansLines()) Fail("");
            } else if (c == delimiter_) {
                EndField();
            } else if (c == '\n') {
                EndField();
                EndRecord();
            } else if (c != '\r') {
                field_ += c;
            }
            return;
        case State::Quoted:
            if (c == '"')
                state_ = State::QuoteInQuoted;
            else
                field_ += c;
            return;
        case State::QuoteInQuoted:
            if (c == '"') {
                field_ += '"';
                state_ = State::Quoted;
            } else if (c == delimiter_) {
                EndField();
            } else if (c == '\n') {
                EndField();
                EndRecord();
            } else if (c == '\r' || c == ' ' || c == '\t') {
                // blanks after the closing quote are trimmed like any other
            } else {
                problem_ = "a character after the closing quote of field " + std::to_string(fieldCount_ + 1);
                state_ = State::Broken;
                if (SpansLines()) Fail("");
            }
            return;
        }
    }

    // Splits one line into its fields, each trimmed as the byte reader trims it, and ends the
    // record; false, with nothing taken, when a quote in it needs the byte reader (a quote
    // inside a quoted field, or one out of place).
    bool SplitLine(const char* start, size_t length) {
        const char* end = start + length;
        const char* field = start;
        for (;;) {
            const char* from = field;
            while (from < end && (*from == ' ' || *from == '\t') && *from != delimiter_) ++from;
            const char* next = nullptr;
            const char* fieldEnd = nullptr;
            if (from < end && *from == '"') {
                const char* close = static_cast<const char*>(std::memchr(from + 1, '"', size_t(end - from - 1)));
                if (!close) return Undo();
                const char* after = close + 1;
                while (after < end && (*after == ' ' || *after == '\t' || *after == '\r') && *after != delimiter_) ++after;
                if (after < end && *after != delimiter_) return Undo();
                next = after < end ? after : nullptr;
                if (fieldCount_ < fields_.size()) fields_[fieldCount_++].assign(from + 1, size_t(close - from - 1));
                else ++extraFields_;
                AssignTrimmedQuoted();
            } else {
                const char* at = field;
                while (at < end && *at != delimiter_ && *at != '"') ++at;
                if (at < end && *at == '"') return Undo();
                next = at < end ? at : nullptr;
                fieldEnd = at;
                if (fieldCount_ < fields_.size())
                    AssignTrimmed(fields_[fieldCount_++], field, fieldEnd);
                else
                    ++extraFields_;
            }
            if (!next) break;
            field = next + 1;
        }
        inRecord_ = true;
        recordLine_ = physicalLine_;
        state_ = State::FieldStart;
        raw_.clear();
        EndRecord();
        return true;
    }

    // A quoted field is trimmed too, as the byte reader trims every field.
    void AssignTrimmedQuoted() {
        if (fieldCount_ == 0 || fieldCount_ > fields_.size()) return;
        std::string& field = fields_[fieldCount_ - 1];
        if (!field.empty() && (field.front() == ' ' || field.front() == '\t' || field.back() == ' ' || field.back() == '\t'))
            AssignTrimmed(field, std::string(field));
    }

    bool Undo() {
        fieldCount_ = 0;
        extraFields_ = 0;
        return false;
    }

    // True when the record read so far holds a line break before its last byte.
    bool SpansLines() const {
        size_t lineEnd = raw_.find('\n');
        return lineEnd != std::string::npos && lineEnd + 1 < raw_.size();
    }

    void EndField() {
        if (fieldCount_ < fields_.size()) AssignTrimmed(fields_[fieldCount_++], field_);
        else ++extraFields_;
        field_.clear();
        state_ = State::FieldStart;
    }

    // Reports the record as damaged. One that spans lines is reported at its first line as left
    // open, and the bytes after that line are queued to be read again.
    void Fail(const std::string& problem) {
        if (SpansLines()) {
            onDamage_(recordLine_, "a quoted field is left open at the end of the line (cut short?); "
                                   "the next line is read on its own");
            int next = recordLine_ + 1;
            replay_.assign(raw_, raw_.find('\n') + 1, std::string::npos);
            Reset();
            physicalLine_ = next;
            return;
        }
        onDamage_(recordLine_, problem);
        Reset();
    }

    void EndRecord() {
        if (state_ == State::Broken) {
            Fail(problem_);
            return;
        }
        size_t count = fieldCount_ + extraFields_;
        if (headerPossible_ && TakeHeader()) {
            Reset();
            return;
        }
        headerPossible_ = false;
        while (count > columns_ && count <= fieldCount_ && fields_[count - 1].empty()) --count;  // emptied columns
        if (count != columns_) {
            Fail(std::to_string(count) + " fields where " + std::to_string(columns_) + " belong (" + JournalHeader + ")");
            return;
        }
        const std::string* ordered[JournalFields];
        for (size_t i = 0; i < JournalFields; ++i) ordered[i] = &fields_[column_[i]];
        run_.line = recordLine_;
        std::string problem = RunFromFieldList(ordered, run_);
        if (problem.empty())
            onRun_(run_);
        else
            onDamage_(recordLine_, problem);
        Reset();
    }

    // The first record is the header when it names every column of the journal (in any order,
    // ignoring case, among columns a spreadsheet added); the columns are then read by name.
    bool TakeHeader() {
        headerPossible_ = false;
        if (extraFields_ > 0) return false;
        size_t found[JournalFields];
        for (size_t i = 0; i < JournalFields; ++i) {
            found[i] = MostColumns;
            for (size_t f = 0; f < fieldCount_; ++f)
                if (LowerAscii(fields_[f]) == JournalColumns[i]) found[i] = f;
            if (found[i] == MostColumns) return false;
        }
        std::copy(std::begin(found), std::end(found), column_);
        columns_ = fieldCount_;
        return true;
    }

    static std::string LowerAscii(std::string text) {
        for (char& c : text)
            if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        return text;
    }

    void Reset() {
        fieldCount_ = 0;
        field_.clear();
        extraFields_ = 0;
        inRecord_ = false;
        state_ = State::FieldStart;
    }

    const std::function<void(const JournalRun&)>& onRun_;
    const std::function<void(int, const std::string&)>& onDamage_;
    std::vector<std::string> fields_ = std::vector<std::string>(MostColumns);  // reused from record to record
    JournalRun run_;  // reused from run to run, its texts keeping their room
    size_t column_[JournalFields];  // where each of the journal's fields is among the record's
    size_t columns_ = JournalFields;
    bool headerPossible_ = true;    // until the first whole record
    char delimiter_;
    size_t fieldCount_ = 0;
    std::string field_;
    std::string problem_;
    std::string raw_;     // the bytes of the record so far, to read again after a failure
    std::string replay_;  // bytes queued to be read again
    size_t extraFields_ = 0;
    int physicalLine_ = 1;
    int recordLine_ = 0;
    bool inRecord_ = false;
    State state_ = State::FieldStart;
};

bool DayOfDate(const std::string& date, std::int64_t& day) {
    if (date.size() != 10 || !AllDigits(date, 0, 4) || date[4] != '-' || !AllDigits(date, 5, 2) || date[7] != '-' ||
        !AllDigits(date, 8, 2))
        return false;
    int year = Number(date, 0, 4), month = Number(date, 5, 2), dayOfMonth = Number(date, 8, 2);
    static constexpr int MonthDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (month < 1 || month > 12 || dayOfMonth < 1 || dayOfMonth > MonthDays[month - 1] ||
        (month == 2 && dayOfMonth == 29 && !leap))
        return false;
    // Days from civil (proleptic Gregorian), counting years from March so February ends a year.
    int y = year - (month <= 2 ? 1 : 0);
    int era = y / 400;
    int yearOfEra = y - era * 400;
    int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + dayOfMonth - 1;
    int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    day = std::int64_t(era) * 146097 + dayOfEra - 719468;
    return true;
}

std::string DateOfDay(std::int64_t day) {
    std::int64_t z = day + 719468;
    std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    std::int64_t dayOfEra = z - era * 146097;
    std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    std::int64_t mp = (5 * dayOfYear + 2) / 153;
    std::int64_t dayOfMonth = dayOfYear - (153 * mp + 2) / 5 + 1;
    std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
    std::int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", int(year), int(month), int(dayOfMonth));
    return text;
}


// "75.00" as the program writes it, or as a spreadsheet saved it again: "75", "75.0", "75,00".
// The hundredths, -1 when the text is no such number.
int PercentHundredths(const std::string& text) {
    size_t point = text.find_first_of(".,");
    size_t whole = point == std::string::npos ? text.size() : point;
    size_t decimals = point == std::string::npos ? 0 : text.size() - point - 1;
    if (whole == 0 || whole > 3 || decimals > 2 || (point != std::string::npos && decimals == 0) ||
        !AllDigits(text, 0, whole) || !AllDigits(text, text.size() - decimals, decimals))
        return -1;
    int hundredths = Number(text, 0, whole) * 100;
    if (decimals > 0) hundredths += Number(text, point + 1, decimals) * (decimals == 1 ? 10 : 1);
    return hundredths;
}

namespace {

// The field as it was before the formula guard: without the apostrophe that the program and the
// tool put before a field a spreadsheet would run.
std::string WithoutFormulaGuard(const std::string& field) {
    if (field.size() >= 2 && field[0] == FormulaGuard && NeedsFormulaGuard(field.data() + 1, int(field.size() - 1)))
        return field.substr(1);
    return field;
}

std::string RunFromFieldList(const std::string* const* list, JournalRun& run) {
    auto field = [&](int i) -> const std::string& { return *list[i]; };
    run.finished = field(0);
    if (!ParseFinished(run.finished, run.utcSeconds, run.localDay))
        return "finished: \"" + run.finished + "\" is not a date and time like 2026-12-21T09:14:03+01:00";
    run.account = WithoutFormulaGuard(field(1));
    run.student = WithoutFormulaGuard(field(2));
    run.test = WithoutFormulaGuard(field(3));
    if (run.test.empty() || run.test.size() > 8) return "test: a test's name has 1 to 8 characters";
    std::int64_t asked = 0, right = 0;
    if (!WholeNumber(field(4), asked) || asked > MaxTestItems)
        return "asked: \"" + field(4) + "\" is not a count of items from 0 to " + std::to_string(MaxTestItems);
    if (!WholeNumber(field(5), right) || right > asked)
        return "right: \"" + field(5) + "\" is not a count from 0 to asked (" + std::to_string(asked) + ")";
    run.asked = int(asked);
    run.right = int(right);
    run.rating = WithoutFormulaGuard(field(7));
    bool knownRating = false;
    for (const RatingRow& rating : RatingTable) knownRating = knownRating || run.rating == rating.words;
    if (!knownRating) return "rating: \"" + run.rating + "\" is none of the six ratings";
    // The answers and the key after the apostrophe that keeps them text, or bare as 1.0.0 wrote them.
    size_t answersFrom = !field(8).empty() && field(8)[0] == FormulaGuard;
    size_t keyFrom = !field(9).empty() && field(9)[0] == FormulaGuard;
    run.answers.assign(field(8), answersFrom);
    run.key.assign(field(9), keyFrom);
    if (run.answers.size() != size_t(asked)) return "answers: " + std::to_string(run.answers.size()) +
                                                    " digits where asked is " + std::to_string(asked);
    if (run.answers.find_first_not_of(ChoiceDigits) != std::string::npos)
        return "answers: \"" + run.answers + "\" holds digits other than " + ChoiceRange;
    if (run.key.size() != size_t(asked) || run.key.find_first_not_of(KeyDigits) != std::string::npos)
        return "key: \"" + run.key + "\" is not one digit 0-" + LastChoiceKey + " per item asked";
    int matches = 0;
    for (int i = 0; i < run.asked; ++i) matches += run.key[size_t(i)] != '0' && run.answers[size_t(i)] == run.key[size_t(i)];
    if (matches != run.right)
        return "right: " + std::to_string(run.right) + ", but the answers match the key " + std::to_string(matches) +
               " times";
    // The program's percentage follows from right and asked (hundredths rounded half up), so a
    // form a spreadsheet rewrote is read back for certain, and one that disagrees is damage.
    int hundredths = PercentHundredths(field(6));
    int expected = HundredthsOfPercent(int(right), int(asked));
    if (hundredths < 0 || hundredths > 10000) return "percent: \"" + field(6) + "\" is not a percentage like 75.00";
    if (hundredths != expected)
        return "percent: \"" + field(6) + "\" where " + std::to_string(right) + " right of " +
               std::to_string(asked) + " give " + Hundredths(expected);
    run.percentText = Hundredths(hundredths);
    run.percent = hundredths / 100.0;
    if (!WholeNumber(field(10), run.seconds)) return "seconds: \"" + field(10) + "\" is not a whole number";
    return "";
}

}  // namespace

namespace {

// The delimiter of the header line: a comma as the program writes it, or the semicolon or tab a
// spreadsheet chose when it saved the journal again (the one the line holds most of).
char HeaderDelimiter(const std::string& bytes) {
    size_t end = std::min(bytes.find('\n'), bytes.size());
    char chosen = ',';
    std::ptrdiff_t most = 0;
    for (char delimiter : {',', ';', '\t'}) {
        std::ptrdiff_t seen = std::count(bytes.begin(), bytes.begin() + std::ptrdiff_t(end), delimiter);
        if (seen > most) most = seen, chosen = delimiter;
    }
    return chosen;
}

// The bytes kept back to find the header's delimiter: a header line is far shorter.
constexpr size_t HeaderRoom = 4096;

}  // namespace

JournalReader::JournalReader(const std::function<void(const JournalRun&)>& onRun,
                             const std::function<void(int line, const std::string& problem)>& onDamage)
    : onRun_(onRun), onDamage_(onDamage) {}

JournalReader::~JournalReader() = default;

void JournalReader::Feed(const char* bytes, size_t count) {
    if (splitter_) {
        splitter_->Feed(bytes, count);
        return;
    }
    // The first line is kept until it is whole, so that its delimiter can be found.
    start_.append(bytes, count);
    if (start_.find('\n') == std::string::npos && start_.size() < HeaderRoom) return;
    Start();
}

void JournalReader::Finish() {
    if (!splitter_) Start();
    splitter_->Finish();
}

void JournalReader::Start() {
    // A byte order mark, which a spreadsheet may put before the header, is no part of it.
    size_t from = start_.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    splitter_ = std::make_unique<JournalRecordSplitter>(onRun_, onDamage_, HeaderDelimiter(start_.substr(from)));
    splitter_->Feed(start_.data() + from, start_.size() - from);
    start_.clear();
    start_.shrink_to_fit();
}
