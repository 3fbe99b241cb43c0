/*
 * Folds a CSV stream into one tally per row, byte by byte. RowTallier adds each byte to the field
 * now open, closes that field by advancing the row's count, and at the record's end hands the row
 * to the callback. The same RowTally is then emptied and reused, so a callback must copy what it
 * wants to keep.
 */
#include "import/row_tally.h"

#include <algorithm>

#include "common/code_page_text.h"

void FieldTally::Add(char byte) {
    auto code = uint8_t(byte);
    if (size < FieldKeptBytes) kept += byte;
    ++size;
    if (byte == '\n') ++lineFeeds;
    if (byte != ' ' && byte != '\t') blank = false;
    if (byte == ';') semicolon = true;
    // U+0085 arrives as C2 85, so 85h counts only right after C2h; in C3 85 (Å) it is no control.
    if (control < 0 && (code < 0x20 || code == 0x7F || (afterC2_ && code >= 0x80 && code <= 0x9F))) control = code;
    afterC2_ = code == 0xC2;
    // ASCII, the bulk of any CSV, is itself in every code page the tool writes.
    if (code < 0x80 && utf8_.missing == 0) {
        ++characters;
        return;
    }
    char32_t character = 0;
    if (!TakeUtf8Byte(utf8_, code, character)) return;
    ++characters;
    uint8_t pageCode = 0;
    if (!UnicodeToCodePage(ToolCodePage(), character, pageCode) && missing.size() < MissingKept &&
        std::find(missing.begin(), missing.end(), character) == missing.end())
        missing.push_back(character);
}

void FieldTally::Clear() {
    kept.clear();
    missing.clear();
    size = characters = 0;
    lineFeeds = 0;
    blank = true;
    semicolon = false;
    control = -1;
    utf8_ = Utf8Input{};
    afterC2_ = false;
}

void RowTally::Clear() {
    // Kept() follows count: zeroed first, it would leave the old fields uncleared.
    for (size_t i = 0; i < Kept(); ++i) fields[i].Clear();
    line = 0;
    count = filled = 0;
    blank = true;
}

size_t RowTally::CountWithoutTrailingEmpty(size_t fieldCount) const {
    // For fieldCount 6, 9 fields with the last text in the 4th give 6, in the 8th give 8; a row of
    // 5 stays 5.
    return count <= fieldCount ? count : std::max(fieldCount, filled);
}

std::vector<std::string> RowTally::KeptTexts() const {
    std::vector<std::string> texts;
    for (size_t i = 0; i < Kept(); ++i) texts.push_back(fields[i].kept);
    return texts;
}

bool RowTally::Whole(size_t n) const {
    if (Kept() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (!fields[i].Whole()) return false;
    return true;
}

void RowTallier::FieldByte(char byte) { Field().Add(byte); }

void RowTallier::FieldEnd() {
    // Taken before count moves on, since Field() chooses by it.
    FieldTally& field = Field();
    ++current_.count;
    // A field of spaces alone counts as filled, yet leaves the row blank.
    if (field.size > 0) current_.filled = current_.count;
    if (!field.blank) current_.blank = false;
    // Fields from the ninth on share past_; uncleared, it would make an empty tenth look filled.
    past_.Clear();
}

bool RowTallier::RecordEnd(int line) {
    current_.line = line;
    bool goOn = row_(current_);
    current_.Clear();
    return goOn;
}
