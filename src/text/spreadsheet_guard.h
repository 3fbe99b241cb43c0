#pragma once
// The one rule by which every CSV file of the program and the tool keeps a spreadsheet from
// running a cell: a field that LibreOffice or Excel would take for a formula gets a leading
// apostrophe, which both then show as text. Taking the apostrophe off again gives back the
// field exactly, since a field that already starts with apostrophes before such a start gets
// one more.

// True when the field needs the guard: its first character after any apostrophes is =, +, -,
// @, a tab or a carriage return.
bool NeedsFormulaGuard(const char* text, int count);

// The guard itself, and the mark that keeps the journal's answers and key text.
constexpr char FormulaGuard = '\'';
