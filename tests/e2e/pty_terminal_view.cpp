// Reading the test terminal back: cells, colours as PC attributes, text, the cursor, a dump for
// failure messages, and whether the program gave the terminal back. See pty_terminal.h.
#include "pty_terminal.h"

#include <vterm.h>

#include <cctype>
#include <cstdio>
#include <map>

#include "text/cp437.h"
#include "text/utf8.h"

namespace {

// PC colour order to ANSI order and back: blue and red swap, cyan and brown swap.
constexpr int AnsiToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Line settings a program in raw mode changes and must put back: all that cfmakeraw changes.
constexpr tcflag_t CheckedLocalFlags = ICANON | ECHO | ECHONL | ISIG | IEXTEN;
constexpr tcflag_t CheckedInputFlags = ICRNL | IXON | IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR;
// ONLCR is compared as well, though cfmakeraw clears only OPOST: with either bit lost, a newline
// from the shell would no longer return to column 1.
constexpr tcflag_t CheckedOutputFlags = OPOST | ONLCR;
constexpr tcflag_t CheckedControlFlags = CSIZE | PARENB;

// Four bytes hold the longest UTF-8 sequence; nothing terminates them, so the length from
// EncodeUtf8 decides how much is appended.
void AppendUtf8(std::string& out, char32_t c) {
    char bytes[4];
    out.append(bytes, size_t(EncodeUtf8(c, bytes)));
}

// ESC [0m CR comes out as \e[0m\x0d. Bytes from 0x80 up pass unchanged, which keeps UTF-8
// readable; the loop variable is unsigned because a signed char would put them below 0x20.
std::string Escaped(const std::string& bytes) {
    std::string out;
    for (unsigned char b : bytes) {
        if (b == 0x1B) {
            out += "\\e";
        } else if (b < 0x20 || b == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", b);
            out += hex;
        } else {
            out += char(b);
        }
    }
    return out;
}

// The last value given to each private mode (CSI ? n h sets, CSI ? n l resets) in the bytes.
// Read from the bytes rather than from libvterm, which also brings back the cursor's visibility
// when it restores a saved cursor, where xterm does not.
std::map<int, bool> LastPrivateModes(const std::string& bytes) {
    std::map<int, bool> modes;
    for (size_t at = bytes.find("\x1b[?"); at != std::string::npos; at = bytes.find("\x1b[?", at + 1)) {
        size_t end = at + 3;
        while (end < bytes.size() && (std::isdigit(static_cast<unsigned char>(bytes[end])) || bytes[end] == ';')) ++end;
        // Skips a sequence that ends in another byte, such as a mode query, or that is cut off at
        // the end of the output.
        if (end >= bytes.size() || (bytes[end] != 'h' && bytes[end] != 'l')) continue;
        std::string params = bytes.substr(at + 3, end - at - 3);
        size_t start = 0;
        // One sequence may name several modes: for 1049;25 the first pass takes 1049 and moves
        // start to 5, the second takes 25 and moves it to 8, past the size of 7.
        while (start <= params.size()) {
            size_t semicolon = params.find(';', start);
            if (semicolon == std::string::npos) semicolon = params.size();
            size_t digits = semicolon - start;
            // At most six digits, so std::stoi cannot overflow. A later value replaces an earlier
            // one.
            if (digits > 0 && digits < 7) modes[std::stoi(params.substr(start, digits))] = bytes[end] == 'h';
            start = semicolon + 1;
        }
    }
    return modes;
}

}  // namespace

int PtyTerminal::Rows() const {
    int rows = 0, columns = 0;
    vterm_get_size(vterm_, &rows, &columns);
    return rows;
}

int PtyTerminal::Columns() const {
    int rows = 0, columns = 0;
    vterm_get_size(vterm_, &rows, &columns);
    return columns;
}

PtyCell PtyTerminal::Cell(int column, int row) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
    // -1 stands for the default colour, -2 for a direct RGB one, anything else is the palette
    // index. The default is tested first because libvterm marks it with a flag on top of an RGB or
    // indexed value.
    auto index = [](const VTermColor& colour, bool isDefault) {
        if (isDefault) return -1;
        return VTERM_COLOR_IS_INDEXED(&colour) ? int(colour.indexed.idx) : -2;
    };
    PtyCell result{};
    // Only the first code point, 0 for an empty cell; TextAt also returns the combining marks.
    result.character = cell.chars[0];
    result.foreground = index(cell.fg, VTERM_COLOR_IS_DEFAULT_FG(&cell.fg));
    result.background = index(cell.bg, VTERM_COLOR_IS_DEFAULT_BG(&cell.bg));
    result.bold = cell.attrs.bold != 0;
    result.blink = cell.attrs.blink != 0;
    result.reverse = cell.attrs.reverse != 0;
    result.underline = cell.attrs.underline != 0;
    return result;
}

// Blink goes to bit 7, the background to bits 4 to 6, the foreground to bits 0 to 3. Bold ANSI red
// (1) on blue (4) with boldIsBright: the foreground becomes 9, then 4 | 8 = 12, the background 1,
// giving 1Ch.
int PtyTerminal::PcAttribute(int column, int row, bool boldIsBright) const {
    PtyCell cell = Cell(column, row);
    int foreground = cell.foreground == -1 ? 7 : cell.foreground;
    int background = cell.background == -1 ? 0 : cell.background;
    // -1 means no PC attribute fits: an RGB colour, a palette index above 15, or a bright
    // background, since blink takes bit 7.
    if (foreground < 0 || foreground > 15 || background < 0 || background > 7) return -1;
    if (boldIsBright && cell.bold && foreground < 8) foreground += 8;
    int pcForeground = AnsiToPc[foreground & 7] | (foreground & 8);
    int pcBackground = AnsiToPc[background];
    return pcForeground | (pcBackground << 4) | (cell.blink ? 0x80 : 0);
}

std::string PtyTerminal::TextAt(int column, int row, int count) const {
    std::string text;
    // A run that passes the right edge is cut there, so the text can cover fewer than count cells.
    for (int c = column; c < column + count && c <= Columns(); ++c) {
        VTermScreenCell cell{};
        vterm_screen_get_cell(screen_, VTermPos{row - 1, c - 1}, &cell);
        if (cell.chars[0] == 0) {
            text += ' ';
            continue;
        }
        for (int k = 0; k < VTERM_MAX_CHARS_PER_CELL && cell.chars[k] != 0; ++k) AppendUtf8(text, cell.chars[k]);
    }
    return text;
}

std::string PtyTerminal::RowText(int row) const { return TextAt(1, row, Columns()); }

std::string PtyTerminal::ScreenText() const {
    std::string text;
    for (int row = 1; row <= Rows(); ++row) {
        std::string line = RowText(row);
        while (!line.empty() && line.back() == ' ') line.pop_back();
        // A blank row still gives its newline, so line n of the text is row n.
        text += line + "\n";
    }
    return text;
}

std::string PtyTerminal::Dump() const {
    std::string text = "screen " + std::to_string(Columns()) + "x" + std::to_string(Rows()) + ", cursor at (" +
                       std::to_string(CursorColumn()) + ", " + std::to_string(CursorRow()) + ") " +
                       (cursorVisible_ ? "shown" : "hidden") + ", " + std::to_string(bells_) + " bells, program ";
    if (!ended_) {
        text += "running";
    } else if (TermSignal() != 0) {
        text += "ended by signal " + std::to_string(TermSignal());
    } else {
        text += "exited with " + std::to_string(ExitCode());
    }
    text += "\n";
    for (int row = 1; row <= Rows(); ++row) {
        char number[16];
        std::snprintf(number, sizeof number, "%2d|", row);
        text += number + RowText(row) + "|\n";
    }
    // Starts at most 300 bytes from the end; the loop then moves past UTF-8 continuation bytes
    // (10xxxxxx) so that the excerpt does not open inside a character.
    size_t tail = output_.size() > 300 ? output_.size() - 300 : 0;
    while (tail < output_.size() && (static_cast<unsigned char>(output_[tail]) & 0xC0) == 0x80) ++tail;
    text += "last bytes written: " + Escaped(output_.substr(tail)) + "\n";
    if (!stderr_.empty()) text += "stderr: " + Escaped(stderr_) + "\n";
    return text;
}

int PtyTerminal::CursorColumn() const {
    VTermPos position{};
    vterm_state_get_cursorpos(state_, &position);
    return position.col + 1;
}

int PtyTerminal::CursorRow() const {
    VTermPos position{};
    vterm_state_get_cursorpos(state_, &position);
    return position.row + 1;
}

bool PtyTerminal::CursorVisible() const { return cursorVisible_; }
int PtyTerminal::BellCount() const { return bells_; }
// Judges the private modes by the output bytes and the line settings by comparing start and end.
// Faults are collected, so one failure names them all.
testing::AssertionResult PtyTerminal::TerminalRestored() const {
    if (!ended_) return testing::AssertionFailure() << "the program still runs";
    std::string faults;
    std::map<int, bool> modes = LastPrivateModes(output_);
    // A mode the output never mentions passes. The count test must come first: modes[mode] would
    // insert false for a missing mode, and 25 would then look hidden.
    auto left = [&](int mode, bool wanted, const char* what) {
        if (modes.count(mode) != 0 && modes[mode] != wanted) faults += std::string(what) + "; ";
    };
    // Each of the three is judged by its own last value: resetting 47 does not make up for setting
    // 1049.
    left(1049, false, "the alternate screen was not left");
    left(1047, false, "the alternate screen was not left");
    left(47, false, "the alternate screen was not left");
    left(1, false, "the cursor keys were left in application mode");
    left(25, true, "the cursor was left hidden");
    if (!endTermiosKnown_) {
        faults += "the line settings could not be read after the end; ";
    } else {
        // Compared with the settings at the start, not with a fixed ideal, and only in the masked
        // bits.
        if ((endTermios_.c_lflag & CheckedLocalFlags) != (startTermios_.c_lflag & CheckedLocalFlags)) {
            faults += "echo, canonical input or signal keys were not put back; ";
        }
        if ((endTermios_.c_iflag & CheckedInputFlags) != (startTermios_.c_iflag & CheckedInputFlags)) {
            faults += "CR translation, XON/XOFF, stripping or break handling were not put back; ";
        }
        if ((endTermios_.c_cflag & CheckedControlFlags) != (startTermios_.c_cflag & CheckedControlFlags)) {
            faults += "the character size or parity was not put back; ";
        }
        if ((endTermios_.c_oflag & CheckedOutputFlags) != (startTermios_.c_oflag & CheckedOutputFlags)) {
            faults += "output processing was not put back; ";
        }
    }
    if (faults.empty()) return testing::AssertionSuccess();
    return Failure("the terminal was not given back: " + faults);
}
