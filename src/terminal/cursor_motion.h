#pragma once
// Moving the terminal's cursor with the fewest bytes the terminal offers: an absolute move (cup),
// a column on the same row (hpa) or a row in the same column (vpa), steps left (cub1, cub),
// right (cuf1, cuf), up (cuu1, cuu) or down (cud1, cud), back to the first column (cr), and a
// move in the column followed by one in the row. Rows and columns count from 0 here, as
// terminfo's do.

// Reads the moves the terminal offers; after setupterm, before the first move. With
// outputTranslated (the line settings turn NL into CR NL, or the like) no move is made of a
// line feed or a carriage return.
void PrepareCursorMotion(bool outputTranslated);

// Appends the shortest move from the cursor's place (row -1: not known) to the row and column.
void OutputCursorMove(int fromRow, int fromColumn, int row, int column);

// The bytes that move would take.
int CursorMoveCost(int fromRow, int fromColumn, int row, int column);
