#pragma once
// What the teacher's forms send: fields of a query or of an urlencoded body, and the parts of a
// multipart/form-data body (a file upload). Pure string work, tested alone.
#include <map>
#include <string>
#include <string_view>
#include <vector>

using FormFields = std::map<std::string, std::string, std::less<>>;

// The fields of "a=1&b=x+y%21"; a name given twice keeps its first value.
FormFields ParseUrlEncoded(std::string_view text);

// The query of a request target ("" when it has none).
std::string_view QueryOf(std::string_view target);

struct FormPart {
    std::string name;
    std::string fileName;  // as the browser sent it, a path included; empty for a plain field
    std::string data;
};

// Splits a multipart/form-data body by the boundary its Content-Type names; false when the
// body is not one.
bool ParseMultipart(std::string_view contentType, std::string_view body, std::vector<FormPart>& parts);

// The text percent-encoded for a query (letters, digits and -._~ stay).
std::string UrlEncoded(std::string_view text);

// The last part of a file name as a browser may send it ("C:\\x\\list.csv" gives "list.csv").
std::string BaseFileName(std::string_view fileName);
