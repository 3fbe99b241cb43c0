#include "import/row_tally.h"

#include <algorithm>

#include "text/cp437.h"

void FieldTally::Add(char byte) {
    auto code = uint8_t(byte);
    if (size < FieldKeptBytes) kept += byte;
    ++size;
    if (byte == '\n') ++lineFeeds;
    if (byte != ' ' && byte != '\t') blank = false;
    if (byte == ';') semicolon = true;
    if (control < 0 && (code < 0x20 || code == 0x7F || (afterC2_ && code >= 0x80 && code <= 0x9F))) control = code;
    afterC2_ = code == 0xC2;
    char32_t character = 0;
    if (!TakeUtf8Byte(utf8_, code, character)) return;
    ++characters;
    uint8_t cp437 = 0;
    if (!UnicodeToCp437(character, cp437) && missing.size() < MissingKept &&
        std::find(missing.begin(), missing.end(), character) == missing.end())
        missing.push_back(character);
}

size_t RowTally::CountWithoutTrailingEmpty(size_t fieldCount) const {
    return count <= fieldCount ? count : std::max(fieldCount, filled);
}

std::vector<std::string> RowTally::KeptTexts() const {
    std::vector<std::string> texts;
    for (const FieldTally& field : fields) texts.push_back(field.kept);
    return texts;
}

bool RowTally::Whole(size_t n) const {
    if (fields.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (!fields[i].Whole()) return false;
    return true;
}

void RowTallier::FieldByte(char byte) { field_.Add(byte); }

void RowTallier::FieldEnd() {
    ++current_.count;
    if (field_.size > 0) current_.filled = current_.count;
    if (!field_.blank) current_.blank = false;
    if (current_.fields.size() < RowKeptFields) current_.fields.push_back(std::move(field_));
    field_ = FieldTally{};
}

bool RowTallier::RecordEnd(int line) {
    current_.line = line;
    bool goOn = row_(current_);
    current_ = RowTally{};
    return goOn;
}
