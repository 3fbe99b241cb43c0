#include "import/spreadsheet_text.h"

#include <iconv.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr size_t PieceBytes = 65536;

size_t MarkBytes(SpreadsheetEncoding encoding) {
    switch (encoding) {
        case SpreadsheetEncoding::Utf8WithMark: return 3;
        case SpreadsheetEncoding::Utf16Le:
        case SpreadsheetEncoding::Utf16Be: return 2;
        default: return 0;  // Utf16LeUnmarked and Utf8Named have no mark
    }
}

const char* IconvName(SpreadsheetEncoding encoding) {
    switch (encoding) {
        case SpreadsheetEncoding::Utf16Le:
        case SpreadsheetEncoding::Utf16LeUnmarked: return "UTF-16LE";
        case SpreadsheetEncoding::Utf16Be: return "UTF-16BE";
        case SpreadsheetEncoding::Windows1252: return "WINDOWS-1252";
        case SpreadsheetEncoding::Cp437: return "CP437";
        default: return "UTF-8";
    }
}

// What to say of the first byte (counted from 1, after the mark for a file that has one) that is
// not in the encoding; Windows-1252 gives a character to every byte but five, so a file with one
// of those, or one that began as UTF-8 (its mark), is damaged rather than in another encoding.
std::string NotInEncoding(SpreadsheetEncoding encoding, size_t byte) {
    if (encoding == SpreadsheetEncoding::Utf8Named || encoding == SpreadsheetEncoding::Utf16LeUnmarked)
        return std::string("not ") + EncodingName(encoding) + " as --encoding says (byte " + std::to_string(byte) + ")";
    if (encoding == SpreadsheetEncoding::Utf16Le || encoding == SpreadsheetEncoding::Utf16Be)
        return std::string("the file begins as ") + EncodingName(encoding) + " but byte " + std::to_string(byte + 2) +
               " is not (an odd length or a lone surrogate)";
    return "neither UTF-8 nor Windows-1252 (byte " + std::to_string(byte) + "); save the sheet as \"CSV UTF-8\"";
}

}  // namespace

SpreadsheetEncoding EncodingFromMark(const std::string& firstBytes) {
    if (firstBytes.compare(0, 2, "\xFF\xFE") == 0) return SpreadsheetEncoding::Utf16Le;
    if (firstBytes.compare(0, 2, "\xFE\xFF") == 0) return SpreadsheetEncoding::Utf16Be;
    if (firstBytes.compare(0, 3, "\xEF\xBB\xBF") == 0) return SpreadsheetEncoding::Utf8WithMark;
    return SpreadsheetEncoding::Utf8;
}

const char* EncodingName(SpreadsheetEncoding encoding) {
    switch (encoding) {
        case SpreadsheetEncoding::Utf16Le:
        case SpreadsheetEncoding::Utf16LeUnmarked: return "UTF-16 LE";
        case SpreadsheetEncoding::Utf16Be: return "UTF-16 BE";
        case SpreadsheetEncoding::Windows1252: return "Windows-1252";
        case SpreadsheetEncoding::Cp437: return "code page 437";
        default: return "UTF-8";
    }
}

namespace {

std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return text;
}

}  // namespace

bool SpreadsheetEncodingNamed(const std::string& name, const std::string& firstBytes, SpreadsheetEncoding& encoding) {
    std::string lower = Lower(name);
    SpreadsheetEncoding marked = EncodingFromMark(firstBytes);
    if (lower == "utf-8")
        encoding = marked == SpreadsheetEncoding::Utf8WithMark ? marked : SpreadsheetEncoding::Utf8Named;
    else if (lower == "utf-16")
        encoding = marked == SpreadsheetEncoding::Utf16Le || marked == SpreadsheetEncoding::Utf16Be
                       ? marked
                       : SpreadsheetEncoding::Utf16LeUnmarked;  // little-endian, as Windows saves it
    else if (lower == "windows-1252")
        encoding = SpreadsheetEncoding::Windows1252;
    else if (lower == "cp437")
        encoding = SpreadsheetEncoding::Cp437;
    else
        return false;
    return true;
}

bool SpreadsheetEncodingNamed(const std::string& name) {
    SpreadsheetEncoding unused;
    return SpreadsheetEncodingNamed(name, "", unused);
}

SpreadsheetEncoding EightBitEncodingOf(int fd) {
    static char piece[PieceBytes];
    long windows1252 = 0, cp437 = 0;
    off_t at = 0;
    for (;;) {
        ssize_t count = pread(fd, piece, sizeof piece, at);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) break;
        at += count;
        for (ssize_t i = 0; i < count; ++i) {
            unsigned char b = static_cast<unsigned char>(piece[i]);
            if (b < 0x80) continue;
            if (b >= 0xB0 && b <= 0xDF) return SpreadsheetEncoding::Windows1252;
            // Letters of each reading; Windows-1252's punctuation 80h-9Fh (curly quotes, dashes, €)
            // counts for it, as text from a word processor holds it, its signs A1h-BFh (¡ ¢ £ ...)
            // against it.
            windows1252 += (b >= 0xC0 && b != 0xD7 && b != 0xF7) || b <= 0x9F;
            windows1252 -= b >= 0xA1 && b <= 0xBF && b != 0xAA && b != 0xBA;
            // Code page 437's letters, ß among them; its Greek letters are a mathematician's signs.
            cp437 += b <= 0x9A || (b >= 0xA0 && b <= 0xA5) || b == 0xE1;
        }
    }
    return cp437 > windows1252 ? SpreadsheetEncoding::Cp437 : SpreadsheetEncoding::Windows1252;
}

TextReading ReadSpreadsheetText(int fd, SpreadsheetEncoding encoding,
                                const std::function<bool(const char*, size_t)>& take, std::string& error) {
    iconv_t converter = iconv_open("UTF-8", IconvName(encoding));
    if (converter == iconv_t(-1)) {
        error = std::string("cannot convert from ") + EncodingName(encoding) + ": " + std::strerror(errno);
        return TextReading::Failed;
    }
    // A character cut by the end of a piece waits at the front of `input` for the rest of it.
    static char input[PieceBytes + 8];
    static char output[4 * PieceBytes];
    size_t waiting = 0;     // bytes of a cut character kept from the last piece
    size_t converted = 0;   // bytes after the mark that went into text
    off_t at = off_t(MarkBytes(encoding));
    TextReading result = TextReading::Whole;
    for (;;) {
        ssize_t count = pread(fd, input + waiting, PieceBytes, at);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) {
            error = std::strerror(errno);
            result = TextReading::Failed;
            break;
        }
        at += count;
        char* in = input;
        size_t inLeft = waiting + size_t(count);
        if (inLeft == 0) break;
        char* out = output;
        size_t outLeft = sizeof output;
        size_t done = iconv(converter, &in, &inLeft, &out, &outLeft);
        bool cut = done == size_t(-1) && errno == EINVAL;
        bool bad = done == size_t(-1) && !cut;  // EILSEQ; E2BIG cannot be with 4 bytes out for each in
        converted += size_t(in - input);
        if (out != output && !take(output, size_t(out - output))) {
            result = TextReading::Stopped;
            break;
        }
        // A character still cut at the end of the file is as wrong as a bad byte.
        if (bad || (cut && count == 0)) {
            result = encoding == SpreadsheetEncoding::Utf8 ? TextReading::NotUtf8 : TextReading::Failed;
            error = NotInEncoding(encoding, converted + 1);
            break;
        }
        std::memmove(input, in, inLeft);
        waiting = inLeft;
    }
    iconv_close(converter);
    return result;
}
