#include "terminal/cursor_motion.h"

#include <cstring>

#include "terminal/terminal_capabilities.h"
#include "terminal/terminal_output.h"

namespace {

constexpr int MoveRoom = 64;
constexpr int PartRoom = 24;
constexpr int MaxSteps = 8;  // cub1 and the like repeated; beyond that a parameter is always shorter

// A move with numbers. Nearly every terminal's is text around decimal numbers (ESC [ %i %p1 %d ;
// %p2 %d H): that form is found once at the start and filled in here, without terminfo's
// interpreter, which is by far the dearest part of a frame.
struct ParameterMove {
    const char* name;
    int parameters;
    bool present;
    bool templated;
    char parts[3][PartRoom];  // before the first number, between the two, after the last
    int added[2];             // what %i adds to each number
};

struct StepMove {
    const char* name;
    char bytes[PartRoom];  // empty when the terminal lacks it
};

enum ParameterMoveName { Absolute, ToColumn, ToRow, Left, Right, Up, Down };
enum StepMoveName { StepLeft, StepRight, StepUp, StepDown, ToFirstColumn };

ParameterMove ParameterMoves[] = {
    {"cup", 2, false, false, {}, {}},
    {"hpa", 1, false, false, {}, {}},
    {"vpa", 1, false, false, {}, {}},
    {"cub", 1, false, false, {}, {}},
    {"cuf", 1, false, false, {}, {}},
    {"cuu", 1, false, false, {}, {}},
    {"cud", 1, false, false, {}, {}},
};  // set by PrepareCursorMotion

StepMove StepMoves[] = {
    {"cub1", {}},
    {"cuf1", {}},
    {"cuu1", {}},
    {"cud1", {}},  // left out when it is a line feed that the line settings turn into CR LF
    {"cr", {}},
};  // set by PrepareCursorMotion

struct Move {
    char bytes[MoveRoom];
    int length;  // MoveRoom + 1: no such move
};

// Writes a number of 0 or more in decimal; returns the count of digits.
int Decimal(int value, char* into) {
    char digits[12];
    int count = 0;
    do {
        digits[count++] = char('0' + value % 10);
        value /= 10;
    } while (value > 0 && count < 11);
    for (int i = 0; i < count; ++i) into[i] = digits[count - 1 - i];
    into[count] = 0;
    return count;
}

// Fills the move in, from its template or through terminfo; false when it does not fit.
bool FillMove(const ParameterMove& move, int first, int second, Move& into) {
    if (!move.present) return false;
    if (!move.templated) {
        const char* bytes = CapabilityWith(move.name, first, second);
        int length = bytes == nullptr ? MoveRoom : int(std::strlen(bytes));
        if (length >= MoveRoom) return false;
        std::memcpy(into.bytes, bytes, size_t(length));
        into.length = length;
        return true;
    }
    int length = 0;
    int numbers[2] = {first + move.added[0], second + move.added[1]};
    for (int part = 0; part <= move.parameters; ++part) {
        int partLength = int(std::strlen(move.parts[part]));
        std::memcpy(into.bytes + length, move.parts[part], size_t(partLength));
        length += partLength;
        if (part < move.parameters) length += Decimal(numbers[part], into.bytes + length);
    }
    into.length = length;
    return true;
}

// Finds the text around the numbers in what terminfo gives for two probe values, and keeps the
// template only when it gives what terminfo gives for other values too.
void LearnTemplate(ParameterMove& move) {
    move.present = CapabilityWith(move.name, 0, 0) != nullptr;
    move.templated = false;
    if (!move.present) return;
    constexpr int Probe[2] = {111, 222};
    char sample[MoveRoom];
    const char* filled = CapabilityWith(move.name, Probe[0], Probe[1]);
    if (filled == nullptr || std::strlen(filled) >= sizeof sample) return;
    std::strcpy(sample, filled);
    const char* at = sample;
    for (int number = 0; number <= move.parameters; ++number) {
        const char* found = nullptr;
        int added = 0;
        if (number < move.parameters) {
            for (added = 0; added <= 1 && found == nullptr; ++added) {
                char digits[12];
                Decimal(Probe[number] + added, digits);
                found = std::strstr(at, digits);
            }
            --added;
            if (found == nullptr) return;
        } else {
            found = at + std::strlen(at);
        }
        int partLength = int(found - at);
        if (partLength >= PartRoom) return;
        std::memcpy(move.parts[number], at, size_t(partLength));
        move.parts[number][partLength] = 0;
        if (number < move.parameters) {
            move.added[number] = added;
            char digits[12];
            at = found + Decimal(Probe[number] + added, digits);
        }
    }
    move.templated = true;
    constexpr int Checks[][2] = {{0, 0}, {3, 45}, {24, 79}, {99, 9}};
    for (const auto& check : Checks) {
        Move mine;
        FillMove(move, check[0], check[1], mine);
        const char* theirs = CapabilityWith(move.name, check[0], check[1]);
        if (theirs == nullptr || int(std::strlen(theirs)) != mine.length ||
            std::memcmp(theirs, mine.bytes, size_t(mine.length)) != 0) {
            move.templated = false;
            return;
        }
    }
}

void Consider(Move& best, ParameterMoveName name, int first, int second = 0) {
    Move candidate;
    if (FillMove(ParameterMoves[name], first, second, candidate) && candidate.length < best.length) best = candidate;
}

void ConsiderSteps(Move& best, StepMoveName name, int count) {
    const char* step = StepMoves[name].bytes;
    int stepLength = int(std::strlen(step));
    if (stepLength == 0 || count > MaxSteps || stepLength * count >= best.length || stepLength * count >= MoveRoom) return;
    for (int i = 0; i < count; ++i) std::memcpy(best.bytes + i * stepLength, step, size_t(stepLength));
    best.length = stepLength * count;
}

Move NoMove() {
    Move none;
    none.length = MoveRoom + 1;
    return none;
}

// The shortest move along one line, rows or columns: to the place, or by a count, or in steps.
Move AxisMove(int from, int to, ParameterMoveName toPlace, ParameterMoveName back, ParameterMoveName forward,
              StepMoveName stepBack, StepMoveName stepForward) {
    Move best = NoMove();
    if (from == to) {
        best.length = 0;
        return best;
    }
    Consider(best, toPlace, to);
    if (to < from) {
        Consider(best, back, from - to);
        ConsiderSteps(best, stepBack, from - to);
    } else {
        Consider(best, forward, to - from);
        ConsiderSteps(best, stepForward, to - from);
    }
    return best;
}

// The shortest move up or down within the column.
Move VerticalMove(int fromRow, int row) { return AxisMove(fromRow, row, ToRow, Up, Down, StepUp, StepDown); }

// The shortest move left or right within the row.
Move HorizontalMove(int fromColumn, int column) {
    Move best = AxisMove(fromColumn, column, ToColumn, Left, Right, StepLeft, StepRight);
    // To the first column, and on from there.
    int returnLength = int(std::strlen(StepMoves[ToFirstColumn].bytes));
    if (fromColumn > 0 && returnLength > 0 && returnLength < best.length) {
        Move onward = HorizontalMove(0, column);
        if (column == 0 || (onward.length <= MoveRoom && returnLength + onward.length < best.length)) {
            std::memcpy(best.bytes, StepMoves[ToFirstColumn].bytes, size_t(returnLength));
            std::memcpy(best.bytes + returnLength, onward.bytes, size_t(column == 0 ? 0 : onward.length));
            best.length = returnLength + (column == 0 ? 0 : onward.length);
        }
    }
    return best;
}

Move ShortestMove(int fromRow, int fromColumn, int row, int column) {
    Move best = NoMove();
    if (fromRow == row && fromColumn == column) {
        best.length = 0;
        return best;
    }
    Consider(best, Absolute, row, column);
    if (fromRow < 0 || fromColumn < 0) return best;
    // A move in the column, then one in the row, when the two together are shorter.
    Move vertical = VerticalMove(fromRow, row);
    Move horizontal = HorizontalMove(fromColumn, column);
    if (vertical.length <= MoveRoom && horizontal.length <= MoveRoom && vertical.length + horizontal.length < best.length) {
        std::memcpy(best.bytes, vertical.bytes, size_t(vertical.length));
        std::memcpy(best.bytes + vertical.length, horizontal.bytes, size_t(horizontal.length));
        best.length = vertical.length + horizontal.length;
    }
    return best;
}

}  // namespace

void PrepareCursorMotion(bool outputTranslated) {
    for (ParameterMove& move : ParameterMoves) LearnTemplate(move);
    for (StepMove& step : StepMoves) {
        const char* bytes = CapabilityText(step.name);
        step.bytes[0] = 0;
        if (bytes != nullptr && std::strlen(bytes) < sizeof step.bytes) std::strcpy(step.bytes, bytes);
    }
    // Line feeds and carriage returns that the line settings translate do not move as terminfo says.
    if (outputTranslated) {
        for (StepMove& step : StepMoves) {
            if (std::strpbrk(step.bytes, "\r\n") != nullptr) step.bytes[0] = 0;
        }
    }
}

void OutputCursorMove(int fromRow, int fromColumn, int row, int column) {
    Move best = ShortestMove(fromRow, fromColumn, row, column);
    if (best.length <= MoveRoom) OutputBytes(best.bytes, best.length);
}

int CursorMoveCost(int fromRow, int fromColumn, int row, int column) {
    return ShortestMove(fromRow, fromColumn, row, column).length;
}
