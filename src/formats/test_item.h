#pragma once
// TestItem: one 181-byte record of a ".TST" test file, one question with its ChoiceCount
// choices. The layout is the file's: no padding, texts as counted strings of code page 437.
#include <cstddef>
#include <cstdint>

#include "platform/counted_string.h"

constexpr int TestItemBytes = 181;
constexpr int QuestionRoom = 74;  // characters a question may hold; its field is 75 bytes
constexpr int ChoiceRoom = 25;
constexpr int MaxTestItems = 50;
// The choices of an item, answered with the keys "1" to "4". The record has room for no more:
// every count, list and key range of choices follows from this one number.
constexpr int ChoiceCount = 4;
constexpr char LastChoiceKey = char('0' + ChoiceCount);

struct TestItem {
    CountedString<QuestionRoom> Question;  // offset 0
    CountedString<ChoiceRoom> Choices[ChoiceCount];  // offsets 75, 101, 127, 153: choice j at 49 + 26 * j
    CountedString<1> Answer;               // offset 179: "1" to LastChoiceKey
};
static_assert(sizeof(TestItem) == TestItemBytes);
static_assert(offsetof(TestItem, Choices) == 75 && offsetof(TestItem, Answer) == 179);
