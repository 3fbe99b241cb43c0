// The screen that a second, independent terminal emulator (libvterm) draws from a stream of
// terminal bytes: reads the bytes from the file named, writes the 25 rows of 80 characters as
// UTF-8 lines. The browser tests hold xterm.js's screen against it.
#include <vterm.h>

#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "text/utf8.h"

namespace {

void AppendUtf8(std::string& out, uint32_t c) {
    char bytes[4];
    out.append(bytes, size_t(EncodeUtf8(char32_t(c), bytes)));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: vterm_screen BYTES-FILE\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.eof() && in.fail()) {
        std::cerr << "vterm_screen: cannot read " << argv[1] << "\n";
        return 1;
    }
    constexpr int Rows = 25, Columns = 80;
    VTerm* terminal = vterm_new(Rows, Columns);
    vterm_set_utf8(terminal, 1);
    VTermScreen* screen = vterm_obtain_screen(terminal);
    // The alternate screen is kept on, as in xterm.js: the program draws on it.
    vterm_screen_enable_altscreen(screen, 1);
    vterm_screen_reset(screen, 1);
    vterm_input_write(terminal, bytes.data(), bytes.size());
    vterm_screen_flush_damage(screen);
    for (int row = 0; row < Rows; ++row) {
        std::string line;
        for (int column = 0; column < Columns; ++column) {
            VTermScreenCell cell{};
            vterm_screen_get_cell(screen, VTermPos{row, column}, &cell);
            AppendUtf8(line, cell.chars[0] ? cell.chars[0] : ' ');
        }
        std::cout << line << "\n";
    }
    vterm_free(terminal);
    return 0;
}
