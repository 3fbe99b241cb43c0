#pragma once
// The code page of a class directory as the tool reads and writes it: the file QUARB.CP with
// the page's number, 437 where there is none; and the page each command reads its files in.
#include <ostream>
#include <string>

// The class directory's page ("" for the current one): 437 when it has no code page file (found
// ignoring case, as the program finds it); false with the problem when the file cannot be read,
// holds no number or names a page that is not listed. Sets path to the file found, "" for none.
bool ReadClassCodePage(const std::string& directory, int& number, std::string& path, std::string& problem);

// Writes the directory's code page file whole, readable by all (0644); false with the reason.
bool WriteClassCodePage(const std::string& directory, int number, std::string& error);

// Makes the tool read and write texts in the page named (a --codepage, 0 when none was given)
// or else in the class directory's; false, with the problem written to err, when neither can
// be had.
bool SelectCodePage(int named, const std::string& directory, std::ostream& err);

// "code page 866 (Cyrillic (Russian))".
std::string CodePageLabel(int number);
