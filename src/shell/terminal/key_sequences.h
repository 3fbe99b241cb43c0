#pragma once
// The cursor, editing and function-key sequences that common terminals send but a terminal
// description may lack (ESC [ A where terminfo knows only ESC O A, ESC [ 1 ~ for Home, ...).

// Binds each such sequence that ncurses does not know yet to its key; after ncurses has started.
void DefineMissingKeys();
