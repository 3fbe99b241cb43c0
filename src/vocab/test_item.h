#pragma once
// TestItem: one 181-byte record of a ".TST" test file, one question with four choices.
// The layout is the file's: no padding, texts as counted strings of code page 437.
#include <cstddef>
#include <cstdint>

#include "platform/counted_string.h"

constexpr int TestItemBytes = 181;
constexpr int QuestionRoom = 74;  // characters a question may hold; its field is 75 bytes
constexpr int ChoiceRoom = 25;
constexpr int MaxTestItems = 50;

struct TestItem {
    CountedString<QuestionRoom> Question;  // offset 0
    CountedString<ChoiceRoom> Choices[4];  // offsets 75, 101, 127, 153: choice j at 49 + 26 * j
    CountedString<1> Answer;               // offset 179: "1" to "4"
};
static_assert(sizeof(TestItem) == TestItemBytes);
static_assert(offsetof(TestItem, Choices) == 75 && offsetof(TestItem, Answer) == 179);
