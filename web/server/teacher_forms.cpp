/*
 * Turns what a browser sends with a form into names and values, and encodes text for a query.
 * Urlencoded text is cut at its separators first and unescaped piece by piece afterwards. A
 * multipart body is walked from one delimiter to the next, and the headers of each part are
 * searched for its name and file name. The functions share no state, so they may be called in any
 * order.
 */
#include "teacher_forms.h"

#include <boost/beast/core/string.hpp>
#include <cctype>

#include "server_text.h"

namespace {

// Gives -1 for a character that is no hex digit; Unescaped tests for that before it builds a byte.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A percent sign without two hex digits after it stays as it is, so "100%" and "%zz" come through
// unchanged. "%21" gives 2 * 16 + 1 = 33, the "!", and the index then steps over both digits.
std::string Unescaped(std::string_view text) {
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            plain += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
                   HexValue(text[i + 2]) >= 0) {
            plain += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            plain += text[i];
        }
    }
    return plain;
}

// The value of a parameter such as boundary= or name= in a header value; quotes taken off.
std::string ParameterOf(std::string_view header, std::string_view parameter) {
    std::string lowered = LowerAscii(header);
    std::size_t at = 0;
    while ((at = lowered.find(parameter, at)) != std::string::npos) {
        // The match must begin a word, or a search for name would stop inside filename.
        bool startsWord = at == 0 || lowered[at - 1] == ';' || lowered[at - 1] == ' ' || lowered[at - 1] == '\t';
        std::size_t valueAt = at + parameter.size();
        if (!startsWord || valueAt >= header.size() || header[valueAt] != '=') {
            at = valueAt;
            continue;
        }
        ++valueAt;
        if (valueAt < header.size() && header[valueAt] == '"') {
            std::size_t end = header.find('"', valueAt + 1);
            if (end == std::string_view::npos) return {};
            return std::string(header.substr(valueAt + 1, end - valueAt - 1));
        }
        std::size_t end = header.find_first_of("; \t", valueAt);
        return std::string(header.substr(valueAt, end == std::string_view::npos ? end : end - valueAt));
    }
    return {};
}

}  // namespace

FormFields ParseUrlEncoded(std::string_view text) {
    FormFields fields;
    while (!text.empty()) {
        std::size_t end = text.find('&');
        std::string_view pair = text.substr(0, end);
        std::size_t equals = pair.find('=');
        // Names and values are unescaped only after the split, so a %26 inside a value becomes "&"
        // without ending the field. A pair without "=" is all name and gets an empty value.
        std::string name = Unescaped(pair.substr(0, equals));
        std::string value = equals == std::string_view::npos ? "" : Unescaped(pair.substr(equals + 1));
        if (!name.empty()) fields.emplace(std::move(name), std::move(value));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return fields;
}

std::string_view QueryOf(std::string_view target) {
    std::size_t mark = target.find('?');
    if (mark == std::string_view::npos) return {};
    std::string_view query = target.substr(mark + 1);
    return query.substr(0, query.find('#'));
}

// On false, parts may still hold the parts read before the fault, so callers must go by the
// result.
bool ParseMultipart(std::string_view contentType, std::string_view body, std::vector<FormPart>& parts) {
    parts.clear();
    if (!boost::beast::iequals(contentType.substr(0, contentType.find(';')), "multipart/form-data")) return false;
    std::string boundary = ParameterOf(contentType, "boundary");
    if (boundary.empty() || boundary.size() > 200) return false;
    std::string delimiter = "--" + boundary;
    std::size_t at = body.find(delimiter);
    if (at == std::string_view::npos) return false;
    for (;;) {
        // Here at stands on a delimiter that was found in body, so the sum is at most body.size()
        // and substr cannot throw. At the very end it gives an empty view, which fails both tests
        // below.
        at += delimiter.size();
        if (body.substr(at, 2) == "--") return true;  // the closing delimiter
        if (body.substr(at, 2) != "\r\n") return false;
        at += 2;
        std::size_t headersEnd = body.find("\r\n\r\n", at);
        if (headersEnd == std::string_view::npos) return false;
        FormPart part;
        std::string_view headers = body.substr(at, headersEnd - at);
        while (!headers.empty()) {
            std::size_t lineEnd = headers.find("\r\n");
            std::string_view line = headers.substr(0, lineEnd);
            if (boost::beast::iequals(line.substr(0, 20), "content-disposition:")) {
                part.name = ParameterOf(line, "name");
                part.fileName = ParameterOf(line, "filename");
            }
            if (lineEnd == std::string_view::npos) break;
            headers.remove_prefix(lineEnd + 2);
        }
        std::size_t dataAt = headersEnd + 4;
        // The line break before a delimiter belongs to the delimiter, so a file that ends in its
        // own line break keeps it. For an empty file next equals dataAt.
        std::size_t next = body.find("\r\n" + delimiter, dataAt);
        if (next == std::string_view::npos) return false;
        part.data = std::string(body.substr(dataAt, next - dataAt));
        parts.push_back(std::move(part));
        at = next + 2;
    }
}

std::string BaseFileName(std::string_view fileName) {
    std::size_t slash = fileName.find_last_of("/\\");
    return std::string(slash == std::string_view::npos ? fileName : fileName.substr(slash + 1));
}

std::string UrlEncoded(std::string_view text) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string encoded;
    for (char c : text) {
        // A plain char may be negative, which isalnum does not allow and which would spoil the
        // index into Hex. The byte 0xE9 gives digits 14 and 9, so "%E9".
        auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '-' || c == '.' || c == '_' || c == '~') {
            encoded += c;
        } else {
            encoded += '%';
            encoded += Hex[byte >> 4];
            encoded += Hex[byte & 15];
        }
    }
    return encoded;
}
