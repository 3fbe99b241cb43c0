#pragma once
// Moving the terminal's cursor with the fewest bytes the terminal offers: an absolute move (cup),
// a column on the same row (hpa), steps left (cub1, cub) or right (cuf). Rows and columns count
// from 0 here, as terminfo's do.

// Appends the shortest move from the cursor's place (row -1: not known) to the row and column.
void OutputCursorMove(int fromRow, int fromColumn, int row, int column);
