/*
 * Builds each candidate cursor move from the terminal's capabilities and keeps the one with the
 * fewest bytes. Sending a move and pricing it both go through the same search, so a cost matches
 * what would be sent. Nothing is kept between calls; the caller supplies the cursor's present
 * place.
 */
#include "shell/terminal/cursor_motion.h"

#include <cstring>

#include "shell/terminal/terminal_capabilities.h"
#include "shell/terminal/terminal_output.h"

namespace {

constexpr int MoveRoom = 64;
constexpr int MaxStepsLeft = 8;  // cub1 repeated; beyond that a parameter is always shorter

struct Move {
    char bytes[MoveRoom];
    int length;  // MoveRoom + 1: no such move
};

// Only a strictly shorter candidate replaces the best, so on a tie the earlier one stays. A
// missing capability is passed over.
void Consider(Move& best, const char* candidate) {
    if (candidate == nullptr) return;
    int length = int(std::strlen(candidate));
    if (length >= best.length || length >= MoveRoom) return;
    std::memcpy(best.bytes, candidate, size_t(length));
    best.length = length;
}

// With a one-byte step, three steps left cost 3 bytes and beat ESC [ 3 D, which takes 4.
void ConsiderRepeated(Move& best, const char* step, int count) {
    if (step == nullptr || count > MaxStepsLeft) return;
    int stepLength = int(std::strlen(step));
    if (stepLength == 0 || stepLength * count >= best.length || stepLength * count >= MoveRoom) return;
    for (int i = 0; i < count; ++i) std::memcpy(best.bytes + i * stepLength, step, size_t(stepLength));
    best.length = stepLength * count;
}

Move ShortestMove(int fromRow, int fromColumn, int row, int column) {
    Move best;
    best.length = MoveRoom + 1;
    if (fromRow == row && fromColumn == column) {
        best.length = 0;
        return best;
    }
    Consider(best, CapabilityWith("cup", row, column));
    // An unknown row (-1) leaves only the absolute move.
    if (fromColumn == column && fromRow >= 0) {
        Consider(best, CapabilityWith("vpa", row));
        if (row < fromRow) {
            Consider(best, CapabilityWith("cuu", fromRow - row));
            ConsiderRepeated(best, CapabilityText("cuu1"), fromRow - row);
        } else {
            // No repeated single step is tried here, because cud1 is commonly a line feed.
            Consider(best, CapabilityWith("cud", row - fromRow));
        }
    }
    if (fromRow == row && fromColumn >= 0) {
        Consider(best, CapabilityWith("hpa", column));
        if (column < fromColumn) {
            Consider(best, CapabilityWith("cub", fromColumn - column));
            ConsiderRepeated(best, CapabilityText("cub1"), fromColumn - column);
        } else {
            Consider(best, CapabilityWith("cuf", column - fromColumn));
            ConsiderRepeated(best, CapabilityText("cuf1"), column - fromColumn);
        }
    }
    return best;
}

}  // namespace

void OutputCursorMove(int fromRow, int fromColumn, int row, int column) {
    Move best = ShortestMove(fromRow, fromColumn, row, column);
    // Without a usable move the length is 65 and bytes was never filled, so nothing is sent.
    if (best.length <= MoveRoom) OutputBytes(best.bytes, best.length);
}

int CursorMoveCost(int fromRow, int fromColumn, int row, int column) {
    return ShortestMove(fromRow, fromColumn, row, column).length;
}
