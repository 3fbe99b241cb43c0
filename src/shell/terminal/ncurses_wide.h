#pragma once
// The one place that includes <curses.h>: the wide-character interface of ncursesw (get_wch,
// cchar_t, mvadd_wchnstr), with ncurses' function-like macros (clear, erase, move, refresh...)
// left out so that they cannot rewrite like-named members in other headers.
#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#define NCURSES_NOMACROS 1
#include <curses.h>
