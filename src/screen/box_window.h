#pragma once
// Double-line framed boxes that save the cells they cover and put them back when they close.
// One box is open at a time.
#include <cstdint>

#include "screen/screen_writer.h"

// The code page 437 double-line glyphs of every frame: the boxes, the menu bar and its pull-downs.
constexpr uint8_t FrameTopLeft = 201;       // ╔
constexpr uint8_t FrameTopRight = 187;      // ╗
constexpr uint8_t FrameBottomLeft = 200;    // ╚
constexpr uint8_t FrameBottomRight = 188;   // ╝
constexpr uint8_t FrameHorizontal = 205;    // ═
constexpr uint8_t FrameVertical = 186;      // ║
constexpr uint8_t FrameTeeDown = 203;       // ╦
constexpr uint8_t FrameTeeRight = 204;      // ╠
constexpr uint8_t FrameCross = 206;         // ╬

extern Cell BoxSaveBuffer[21][81];      // written by OpenBox, read by CloseBox; row 0 is the top row
extern CountedString<74> BlankLine;     // set by StartUp to 74 blanks, read by ClearRows

// Saves the cells under the box (frame included), then draws its frame and blank interior.
// Leaves CurrentAttribute at Frame.
void OpenBox(int column, int row, int width, int height);

// Puts back the cells OpenBox saved; give it the values OpenBox was given.
void CloseBox(int column, int row, int width, int height);

// Writes BlankLine at column 3 of each row from first to last, in NormalText.
void ClearRows(int first, int last);
