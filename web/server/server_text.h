#pragma once
// Small text helpers that the server's parts share. Case is ASCII's alone: what they handle
// (header words, schemes, host names) is ASCII, and the server sets no locale.
#include <string>
#include <string_view>

// The text with the letters A to Z lower-cased.
inline std::string LowerAscii(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lowered;
}

// Replaces every occurrence of what, left to right, with with; the text put in is not searched
// again. Nothing is replaced for an empty what.
inline void ReplaceAll(std::string& text, const std::string& what, const std::string& with) {
    if (what.empty()) return;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}
