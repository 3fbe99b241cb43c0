/*
 * Converts items between CSV fields and fixed-size records. ItemFromRow stores each text through
 * StoreField and checks the answer, and TestFileBytes then lays the items end to end. The other
 * way, RecordProblem has to pass a record before RowFromItem turns it into text. Fields are
 * numbered alike throughout: the question is 0, the choices follow, and the answer is last.
 */
#include "records/test_records.h"

#include <cstring>

#include "common/code_page_text.h"

namespace {

// The fields of a row: the question, each choice, the answer.
std::vector<std::string> ColumnNames(const std::string& choicePrefix, const char* question, const char* answer) {
    std::vector<std::string> names = {question};
    for (int j = 1; j <= ChoiceCount; ++j) names.push_back(choicePrefix + std::to_string(j));
    names.push_back(answer);
    return names;
}

// The names used in messages, "choice 1" with a blank, where the CSV header has "choice1". One
// function builds both lists, so an index means the same field in each.
const std::vector<std::string> FieldNames = ColumnNames("choice ", "the question", "the answer");
constexpr int AnswerField = 1 + ChoiceCount;

std::string WithoutBlanksLowered(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == ' ' || c == '\t') continue;
        out += (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    }
    return out;
}

std::string TrimBlanks(const std::string& text) {
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// "a character that code page 437 lacks: "Ж" (U+0416); code page 866 holds it", or the plural
// with every one of them; the page is named where one of the list holds them all.
std::string Listed(const TextFault& fault) {
    std::string page = "code page " + std::to_string(ToolCodePage().number);
    bool one = fault.missing.size() == 1;
    std::string list = one ? "a character that " + page + " lacks: " : "characters that " + page + " lacks: ";
    for (size_t i = 0; i < fault.missing.size(); ++i) list += (i > 0 ? ", " : "") + fault.missing[i];
    // Gives 0 when no single page holds all the missing characters; the sentence then ends with
    // the list.
    int holding = CodePageHolding(fault.missingCharacters);
    if (holding != 0) list += "; code page " + std::to_string(holding) + (one ? " holds it" : " holds them");
    return list;
}

// Converts text field `field` (0 the question, then the choices) into a counted string of N
// characters; false with a problem.
template <int N>
bool StoreField(const std::string& utf8, int field, CountedString<N>& to, std::vector<std::string>& problems) {
    std::string bytes;
    TextFault fault;
    if (!Utf8ToPageBytes(utf8, bytes, fault)) {
        if (fault.notUtf8)
            problems.push_back(FieldNames[size_t(field)] + " is not UTF-8 text; save the CSV as UTF-8");
        else
            problems.push_back(FieldNames[size_t(field)] + " holds " + Listed(fault));
        return false;
    }
    // A code page takes one byte for each character, so this compares characters: "é" is two bytes
    // in UTF-8 but counts as one here.
    if (bytes.size() > size_t(N)) {
        problems.push_back(TooManyCharacters(field, bytes.size()));
        return false;
    }
    // Only the text's own bytes are written, so the rest of the field keeps what it held;
    // ItemFromRow clears the item beforehand.
    std::memcpy(to.text, bytes.data(), bytes.size());
    to.length = uint8_t(bytes.size());
    return true;
}

}  // namespace

const std::vector<std::string> TestCsvHeader = ColumnNames("choice", "question", "answer");

std::string ChoiceKeys() {
    std::string keys;
    // With four choices the pieces are "1", ", 2", ", 3" and " or 4".
    for (int j = 1; j <= ChoiceCount; ++j) keys += (j == 1 ? "" : j == ChoiceCount ? " or " : ", ") + std::to_string(j);
    return keys;
}

std::string TooManyCharacters(int field, size_t characters) {
    int room = field == 0 ? QuestionRoom : ChoiceRoom;
    return FieldNames[size_t(field)] + " has " + std::to_string(characters) + " characters; at most " +
           std::to_string(room) + " fit";
}

bool IsTestCsvHeader(const std::vector<std::string>& fields) {
    // Must come first, as the loop uses the index of one list in the other.
    if (fields.size() != TestCsvHeader.size()) return false;
    for (size_t i = 0; i < fields.size(); ++i) {
        // "Choice 1" becomes "choice1" and matches; the names in TestCsvHeader have to stay in
        // lower case without blanks for this.
        if (WithoutBlanksLowered(fields[i]) != TestCsvHeader[i]) return false;
    }
    return true;
}

bool ItemFromRow(const std::vector<std::string>& fields, TestItem& item, std::vector<std::string>& problems) {
    // Clears what an earlier row may have left. After a false return the item can be partly filled
    // and is not to be used.
    item = TestItem{};
    bool sound = StoreField(fields[0], 0, item.Question, problems);
    // StoreField stands before `&& sound` so that it runs for every choice. The other way round, a
    // fault in the question would hide those of the choices.
    for (int j = 0; j < ChoiceCount; ++j) sound = StoreField(fields[1 + j], 1 + j, item.Choices[j], problems) && sound;
    std::string answer = TrimBlanks(fields[AnswerField]);
    // " 2 " is taken as "2", while "12" and an empty field are refused. The message quotes the
    // field untrimmed, as it stands in the CSV.
    if (answer.size() == 1 && answer[0] >= '1' && answer[0] <= LastChoiceKey) {
        StoreText(item.Answer, answer.c_str());
    } else {
        problems.push_back("the answer is \"" + fields[AnswerField] + "\"; it must be " + ChoiceKeys());
        sound = false;
    }
    return sound;
}

std::vector<std::string> RowFromItem(const TestItem& item) {
    std::vector<std::string> row = {TextOf(item.Question)};
    for (const auto& choice : item.Choices) row.push_back(TextOf(choice));
    row.push_back(TextOf(item.Answer));
    return row;
}

// Looks at length bytes only and returns the first fault, in field order. A length of 0 passes in
// any field.
std::string RecordProblem(const TestItem& item) {
    auto tooLong = [](const char* name, int length, int room) {
        return std::string(name) + " has the length byte " + std::to_string(length) + ", beyond its field of " +
               std::to_string(room);
    };
    if (item.Question.length > QuestionRoom) return tooLong(FieldNames[0].c_str(), item.Question.length, QuestionRoom);
    for (int j = 0; j < ChoiceCount; ++j) {
        if (item.Choices[j].length > ChoiceRoom)
            return tooLong(FieldNames[1 + j].c_str(), item.Choices[j].length, ChoiceRoom);
    }
    if (item.Answer.length > 1) return tooLong(FieldNames[AnswerField].c_str(), item.Answer.length, 1);
    return "";
}

std::string TestFileBytes(const std::vector<TestItem>& items) {
    std::string bytes(items.size() * TestItemBytes, '\0');
    // Each item is copied as it lies in memory, so TestItem's layout is the file's format. Item 2
    // starts at byte 362, and no items give an empty string.
    for (size_t i = 0; i < items.size(); ++i) std::memcpy(bytes.data() + i * TestItemBytes, &items[i], TestItemBytes);
    return bytes;
}
