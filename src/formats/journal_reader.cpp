// The journal's one reader: its bytes split into RFC 4180 records and each record's fields
// checked into a JournalRun.
#include "formats/journal_reader.h"

#include <cstdio>
#include <vector>

#include "formats/journal_line.h"
#include "formats/rating_table.h"

namespace {

constexpr size_t JournalFields = JournalFieldCount;
// The writer's room, twice the longest line the program writes (about 500 bytes).
constexpr size_t LongestRecord = JournalLineRoom;

// The keys of the choices, "1" on, and the key's "0" for an item whose answer no key can match.
const std::string ChoiceDigits = std::string("123456789").substr(0, ChoiceCount);
const std::string KeyDigits = "0" + ChoiceDigits;
const std::string ChoiceRange = std::string("1-") + LastChoiceKey;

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

int Number(const std::string& text, size_t from, size_t count) { return std::stoi(text.substr(from, count)); }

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
                   const std::function<void(int, const std::string&)>& onDamage)
        : onRun_(onRun), onDamage_(onDamage) {}

    void Feed(const char* bytes, size_t count) {
        for (size_t i = 0; i < count; ++i) {
            Byte(bytes[i]);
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
            if (c == ' ' || c == '\t') return;  // blanks before a field are trimmed anyway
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
            } else if (c == ',') {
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
            } else if (c == ',') {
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
        if (count != JournalFields) {
            Fail(std::to_string(count) + " fields where " + std::to_string(JournalFields) + " belong (" + JournalHeader + ")");
            return;
        }
        bool header = recordLine_ == 1 && Joined() == JournalHeader;
        if (!header) {
            JournalRun run;
            run.line = recordLine_;
            std::string problem = RunFromFields(fields_.data(), count, run);
            if (problem.empty())
                onRun_(run);
            else
                onDamage_(recordLine_, problem);
        }
        Reset();
    }

    std::string Joined() const {
        std::string joined;
        for (size_t i = 0; i < fieldCount_; ++i) joined += (i ? "," : "") + fields_[i];
        return joined;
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
    std::vector<std::string> fields_ = std::vector<std::string>(JournalFields + 1);  // reused from record to record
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

JournalReader::JournalReader(const std::function<void(const JournalRun&)>& onRun,
                             const std::function<void(int line, const std::string& problem)>& onDamage)
    : splitter_(std::make_unique<JournalRecordSplitter>(onRun, onDamage)) {}

JournalReader::~JournalReader() = default;

void JournalReader::Feed(const char* bytes, size_t count) { splitter_->Feed(bytes, count); }

void JournalReader::Finish() { splitter_->Finish(); }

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

std::string RunFromFields(const std::string* fields, size_t count, JournalRun& run) {
    if (count != JournalFields) return std::to_string(count) + " fields where " + std::to_string(JournalFields) + " belong";
    run.finished = fields[0];
    if (!ParseFinished(run.finished, run.utcSeconds, run.localDay))
        return "finished: \"" + run.finished + "\" is not a date and time like 2026-12-21T09:14:03+01:00";
    run.account = fields[1];
    run.student = fields[2];
    run.test = fields[3];
    if (run.test.empty() || run.test.size() > 8) return "test: a test's name has 1 to 8 characters";
    std::int64_t asked = 0, right = 0;
    if (!WholeNumber(fields[4], asked) || asked > MaxTestItems)
        return "asked: \"" + fields[4] + "\" is not a count of items from 0 to " + std::to_string(MaxTestItems);
    if (!WholeNumber(fields[5], right) || right > asked)
        return "right: \"" + fields[5] + "\" is not a count from 0 to asked (" + std::to_string(asked) + ")";
    run.asked = int(asked);
    run.right = int(right);
    run.percentText = fields[6];
    const std::string& percent = run.percentText;
    size_t point = percent.find('.');
    if (point == std::string::npos || point == 0 || point > 3 || percent.size() != point + 3 ||
        !AllDigits(percent, 0, point) || !AllDigits(percent, point + 1, 2) || std::stod(percent) > 100)
        return "percent: \"" + percent + "\" is not a percentage like 75.00";
    run.percent = std::stod(percent);
    run.rating = fields[7];
    bool knownRating = false;
    for (const RatingRow& rating : RatingTable) knownRating = knownRating || run.rating == rating.words;
    if (!knownRating) return "rating: \"" + run.rating + "\" is none of the six ratings";
    run.answers = fields[8];
    run.key = fields[9];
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
    if (!WholeNumber(fields[10], run.seconds)) return "seconds: \"" + fields[10] + "\" is not a whole number";
    return "";
}
