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

}  // namespace

bool SpreadsheetTextToUtf8(const std::string& bytes, std::string& utf8, std::string& encoding,
                           std::string& error) {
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
    // that began as UTF-8 (its mark), is damaged rather than in another encoding.
    if (body.size() == bytes.size() && Convert("WINDOWS-1252", bytes, utf8, badOffset)) {
        encoding = "Windows-1252";
        return true;
    }
    encoding.clear();
    error = "neither UTF-8 nor Windows-1252 (byte " + std::to_string(badOffset + 1) +
            "); save the sheet as \"CSV UTF-8\"";
    return false;
}
