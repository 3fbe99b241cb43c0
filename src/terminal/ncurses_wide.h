#pragma once
// The one place that includes <curses.h>: its key codes (KEY_UP, KEY_F(1)...) name the keys, and
// <term.h> needs its types. Only tinfo is linked; none of ncurses' screen functions is called.
// Its function-like macros (clear, erase, move, refresh...) are left out so that they cannot
// rewrite like-named members in other headers.
#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#define NCURSES_NOMACROS 1
#include <curses.h>
