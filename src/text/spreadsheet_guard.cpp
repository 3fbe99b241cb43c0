// The formula guard's test, shared by the journal's writer and every CSV the tool writes.
#include "text/spreadsheet_guard.h"

bool NeedsFormulaGuard(const char* text, int count) {
    int at = 0;
    while (at < count && text[at] == FormulaGuard) ++at;
    if (at == count) return false;
    switch (text[at]) {
    case '=': case '+': case '-': case '@': case '\t': case '\r': return true;
    default: return false;
    }
}
