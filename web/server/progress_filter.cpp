/*
 * Runs the program's output through a byte-by-byte state machine that lifts progress reports out
 * and passes the rest on. The state and the held bytes outlive each call, so a report may be cut
 * anywhere between reads. When a body ends, it is decoded and kept only if all five fields are
 * sound.
 */
#include "progress_filter.h"

#include <charconv>

namespace {

constexpr std::string_view Prefix = "\033]7702;";
constexpr std::size_t MaxBody = 512;  // a name of 40 characters is at most 240 hex digits

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Takes two digits a byte, lower case only: "4a" gives 4 * 16 + 10 = 74, the letter J. Empty input
// is sound and gives an empty text.
bool FromHex(std::string_view hex, std::string& text) {
    if (hex.size() % 2 != 0) return false;
    text.clear();
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        int high = HexDigit(hex[i]), low = HexDigit(hex[i + 1]);
        if (high < 0 || low < 0) return false;
        text += static_cast<char>(high * 16 + low);
    }
    return true;
}

// At most four characters are taken, so from_chars cannot overflow an int; the end must be
// reached, so "12x" is refused.
bool Count(std::string_view digits, int& value) {
    if (digits.empty() || digits.size() > 4) return false;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return error == std::errc() && end == digits.data() + digits.size();
}

}  // namespace

bool ParseProgress(const std::string& body, SessionProgress& progress) {
    std::string_view fields[5];
    std::string_view rest = body;
    for (int i = 0; i < 5; ++i) {
        std::size_t semicolon = rest.find(';');
        // Each of the first four fields needs a semicolon after it and the fifth must have none,
        // so exactly five fields pass.
        if ((i < 4) != (semicolon != std::string_view::npos)) return false;
        fields[i] = rest.substr(0, semicolon);
        if (i < 4) rest.remove_prefix(semicolon + 1);
    }
    SessionProgress read;
    if (!FromHex(fields[0], read.name) || !FromHex(fields[1], read.test) || !Count(fields[2], read.asked) ||
        !Count(fields[3], read.count) || !Count(fields[4], read.right) || read.right > read.asked)
        return false;
    // Written only now, so a refused body leaves the caller's progress as it was.
    progress = std::move(read);
    return true;
}

void ProgressFilter::EndReport(std::vector<SessionProgress>& reports) {
    SessionProgress progress;
    if (held_.size() <= MaxBody && ParseProgress(held_, progress)) reports.push_back(std::move(progress));
    held_.clear();
    state_ = State::Text;
}

void ProgressFilter::Take(const char* data, std::size_t size, std::string& passOn,
                          std::vector<SessionProgress>& reports) {
    for (std::size_t i = 0; i < size; ++i) {
        char c = data[i];
        switch (state_) {
            case State::Text:
                if (c == Prefix[0]) {
                    state_ = State::Prefix;
                    held_.assign(1, c);
                } else {
                    passOn += c;
                }
                break;
            case State::Prefix:
                // The number of bytes held is also the index of the next one expected.
                if (c == Prefix[held_.size()]) {
                    held_ += c;
                    if (held_.size() == Prefix.size()) {
                        state_ = State::Body;
                        held_.clear();
                    }
                    break;
                }
                // Not ours: what was held goes on, and this byte is looked at afresh.
                passOn += held_;
                held_.clear();
                state_ = State::Text;
                --i;  // unsigned: at 0 it wraps and the loop's step brings it back
                break;
            case State::Body:
                if (c == '\a') {
                    EndReport(reports);
                } else if (c == '\033') {
                    state_ = State::BodyEscape;
                } else if (held_.size() <= MaxBody) {
                    // Growth stops at 513 bytes, one past MaxBody: that extra byte is how
                    // EndReport knows the body was too long.
                    held_ += c;
                }
                break;
            case State::BodyEscape:
                // ESC \ ends the string; any other ESC ends it too, as a terminal takes it, and
                // starts what follows.
                if (c == '\\') {
                    EndReport(reports);
                } else {
                    // The unfinished body is dropped, and the ESC is held as a possible first byte
                    // of a new prefix.
                    state_ = State::Prefix;
                    held_.assign(1, '\033');
                    --i;  // unsigned: at 0 it wraps and the loop's step brings it back
                }
                break;
        }
    }
}
