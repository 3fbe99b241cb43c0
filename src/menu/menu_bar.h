#pragma once
// The framed menu bar at the top left: laid out from MenuBarList at the start of every menu cycle,
// with item 1 highlighted and the cursor hidden, and made plain again at the cycle's end.
#include <cstdint>

#include "menu/menu_tables.h"

// Writes the label at the writer's position. HighlightedLabel shows it from its first non-blank
// character on in MenuHighlight and leaves MenuNormal current; PlainLabel (or any mode above it)
// shows it all in the current attribute and leaves that attribute as it was.
void DrawBarLabel(uint16_t labelOfs, int mode);

// Fills BarSlots from MenuBarList and draws the labels on row 3 from column 2, the first one
// highlighted, then one blank in MenuBar; sets BarEndColumn. Returns the number of items.
int16_t LayOutMenuBar();

// Draws the double-line frame round the bar in MenuBar, from BarLeftColumn to BarEndColumn.
void DrawMenuBarFrame();

// Gives bar items 1, 2 and 3 the Open, Test and Exit pull-down lists, every other item none.
void AttachPullDowns();

// Item 1 selected, no pull-down open, the cursor hidden (its shape kept), the bar drawn.
void StartMenuCycle();

// Every label back in MenuBar, none highlighted; the cursor shape of the cycle's start put back.
void EndMenuCycle();
