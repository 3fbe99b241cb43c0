#include "import/spreadsheet_text.h"

#include <iconv.h>

#include <cerrno>

namespace {

// Converts with iconv from the named encoding into UTF-8; false, leaving the offset of the
// first byte that does not convert, when the input is not in that encoding.
bool Convert(const char* from, const std::string& input, std::string& output, size_t& badOffset) {
    iconv_t converter = iconv_open("UTF-8", from);
    if (converter == iconv_t(-1)) {
        badOffset = 0;
        return false;
    }
    output.clear();
    char* in = const_cast<char*>(input.data());
    size_t inLeft = input.size();
    char buffer[16384];
    bool converted = true;
    while (inLeft > 0) {
        char* out = buffer;
        size_t outLeft = sizeof buffer;
        size_t result = iconv(converter, &in, &inLeft, &out, &outLeft);
        output.append(buffer, size_t(out - buffer));
        if (result == size_t(-1) && errno != E2BIG) {
            converted = false;  // EILSEQ: not in this encoding; EINVAL: cut off in the middle
            break;
        }
    }
    iconv_close(converter);
    badOffset = input.size() - inLeft;
    return converted;
}

std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return text;
}

// True when the bytes read better as code page 437 than as Windows-1252: a sheet of words is
// mostly letters, so the reading with more of them is the likelier. Code page 437's lines and
// blocks (B0h-DFh) have no place in a test, so a byte among them decides for Windows-1252; so
// does a tie. Its signs A1h-BFh (¡ ¢ £ ...) count against Windows-1252.
bool ReadsBetterAsCp437(const std::string& bytes) {
    long windows1252 = 0, cp437 = 0;
    for (unsigned char b : bytes) {
        if (b < 0x80) continue;
        if (b >= 0xB0 && b <= 0xDF) return false;
        windows1252 += (b >= 0xC0 && b != 0xD7 && b != 0xF7) || b == 0x8A || b == 0x8C || b == 0x8E || b == 0x9A ||
                       b == 0x9C || b == 0x9E || b == 0x9F;
        windows1252 -= b >= 0xA1 && b <= 0xBF && b != 0xAA && b != 0xBA;
        cp437 += b <= 0x9A || (b >= 0xA0 && b <= 0xA5) || (b >= 0xE0 && b <= 0xEB) || b == 0xED || b == 0xEE;
    }
    return cp437 > windows1252;
}

// Reads the bytes in the encoding the teacher chose.
bool ConvertChosen(const std::string& name, const std::string& bytes, std::string& utf8, std::string& encoding,
                   std::string& error) {
    size_t badOffset = 0;
    std::string chosen = Lower(name);
    auto startsWith = [&](const char* mark, size_t length) { return bytes.compare(0, length, mark, length) == 0; };
    const char* from = "UTF-8";
    std::string body = bytes;
    if (chosen == "utf-8") {
        encoding = "UTF-8";
        if (startsWith("\xEF\xBB\xBF", 3)) body = bytes.substr(3);
    } else if (chosen == "utf-16") {
        bool big = startsWith("\xFE\xFF", 2);
        encoding = big ? "UTF-16 BE" : "UTF-16 LE";  // little-endian, as Windows saves it, without a mark
        from = big ? "UTF-16BE" : "UTF-16LE";
        if (big || startsWith("\xFF\xFE", 2)) body = bytes.substr(2);
    } else if (chosen == "windows-1252") {
        encoding = "Windows-1252";
        from = "WINDOWS-1252";
    } else {
        encoding = "code page 437";
        from = "CP437";
    }
    if (Convert(from, body, utf8, badOffset)) return true;
    error = "not " + encoding + " as --encoding says (byte " + std::to_string(badOffset + 1 + bytes.size() - body.size()) + ")";
    return false;
}

}  // namespace

bool SpreadsheetEncodingNamed(const std::string& name) {
    std::string lower = Lower(name);
    return lower == "utf-8" || lower == "utf-16" || lower == "windows-1252" || lower == "cp437";
}

bool SpreadsheetTextToUtf8(const std::string& bytes, std::string& utf8, std::string& encoding,
                           std::string& error, const std::string& chosen) {
    if (!chosen.empty()) return ConvertChosen(chosen, bytes, utf8, encoding, error);
    size_t badOffset = 0;
    auto startsWith = [&](const char* mark, size_t length) { return bytes.compare(0, length, mark, length) == 0; };
    if (startsWith("\xFF\xFE", 2) || startsWith("\xFE\xFF", 2)) {
        bool little = bytes[0] == '\xFF';
        encoding = little ? "UTF-16 LE" : "UTF-16 BE";
        if (Convert(little ? "UTF-16LE" : "UTF-16BE", bytes.substr(2), utf8, badOffset)) return true;
        error = "the file begins as " + encoding + " but byte " + std::to_string(badOffset + 3) +
                " is not (an odd length or a lone surrogate)";
        return false;
    }
    std::string body = startsWith("\xEF\xBB\xBF", 3) ? bytes.substr(3) : bytes;
    if (Convert("UTF-8", body, utf8, badOffset)) {
        encoding = "UTF-8";
        return true;
    }
    // Windows-1252 gives a character to every byte but five; a file with one of those, or one
    // that began as UTF-8 (its mark), is damaged rather than in another encoding. Code page
    // 437 gives one to every byte: between the two the letters decide, and the guess is said.
    if (body.size() == bytes.size() && ReadsBetterAsCp437(bytes) && Convert("CP437", bytes, utf8, badOffset)) {
        encoding = "code page 437, a guess over Windows-1252 (--encoding windows-1252)";
        return true;
    }
    if (body.size() == bytes.size() && Convert("WINDOWS-1252", bytes, utf8, badOffset)) {
        encoding = "Windows-1252, a guess over code page 437 (--encoding cp437)";
        return true;
    }
    encoding.clear();
    error = "neither UTF-8 nor Windows-1252 (byte " + std::to_string(badOffset + 1) +
            "); save the sheet as \"CSV UTF-8\"";
    return false;
}
