#pragma once
// The pull-down under a bar item: the cells it covers are saved before it is drawn and put back
// when it closes; its top line is the bar frame's bottom line with two junctions.
#include <cstdint>

#include "menu/menu_tables.h"
#include "screen/screen_writer.h"

constexpr int PullDownSaveRows = 16;
constexpr int PullDownSaveCells = 31;

extern int16_t PullLeftColumn;  // the open pull-down's first label column; set by the bar passes and OpenPullDown

// Saves the screen under bar item barItem's pull-down, draws it from PullLeftColumn with item 1
// highlighted, fills PullSlots and sets PullItemCount and CurrentPullItem := 1. Moves
// PullLeftColumn left when the pull-down would pass the bar's right side. Returns its width W,
// the length of its first label.
int16_t OpenPullDown(int16_t barItem);

// Writes item row `item` (on screen row item + 4) from leftColumn, the label and blanks to width;
// HighlightedLabel in MenuHighlight, any other mode in MenuNormal. Leaves MenuNormal current.
void DrawPullItem(uint16_t labelOfs, int16_t item, int16_t width, int16_t leftColumn, int mode);

// Puts back the cells under the open pull-down, if one is open; PullItemCount := 0.
void ClosePullDown(int16_t leftColumn, int16_t width);
