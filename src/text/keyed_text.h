#pragma once
// KeyedText: a table of texts by key (a message code, a character), one plain record per entry,
// with its look-up. The program's message catalogue and the tool's typing hints are such tables.
#include <cstddef>

template <typename Key>
struct KeyedText {
    Key key;
    const char* text;
};

// The text of the first entry with the key; fallback when no entry has it.
template <typename Key, std::size_t N>
constexpr const char* TextOfKey(const KeyedText<Key> (&table)[N], Key key, const char* fallback) {
    for (const KeyedText<Key>& entry : table)
        if (entry.key == key) return entry.text;
    return fallback;
}
