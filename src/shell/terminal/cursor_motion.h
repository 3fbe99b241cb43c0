#pragma once
// Moving the terminal's cursor with the fewest bytes the terminal offers: an absolute move (cup),
// a column on the same row (hpa) or a row in the same column (vpa), steps left (cub1, cub),
// right (cuf), up (cuu1, cuu) or down (cud). Rows and columns count from 0 here, as terminfo's
// do. Line feeds are never used: what they do depends on the line settings.

// Appends the shortest move from the cursor's place (row -1: not known) to the row and column.
void OutputCursorMove(int fromRow, int fromColumn, int row, int column);

// The bytes that move would take.
int CursorMoveCost(int fromRow, int fromColumn, int row, int column);
