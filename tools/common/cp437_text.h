#pragma once
// Texts between the UTF-8 of a CSV or a terminal and the code page 437 bytes of the program's
// files: conversion each way, with the characters that do not convert named for the teacher.
#include <cstdint>
#include <string>
#include <vector>

// Why a text did not convert; empty when it did.
struct TextFault {
    bool notUtf8 = false;
    std::vector<std::string> missing;  // each character code page 437 lacks, once: "\"€\" (U+20AC)"
};

// Converts UTF-8 into code page 437 bytes; returns false, with the fault filled, when the text is
// not UTF-8 or holds a character that code page 437 has no code for.
bool Utf8ToCp437(const std::string& utf8, std::string& cp437, TextFault& fault);

// The UTF-8 form of code page 437 bytes, each as the glyph the screen shows (codes 9, 10 and 13
// too, so that a field never holds a line break that a CSV reader would take for its own).
std::string Cp437ToText(const uint8_t* bytes, int count);
