// The key decoder on its own: the terminal's bytes put together as UTF-8, one at a time, and
// each character or function key turned into the PC's key bytes. Checked: a character is made
// of exactly the bytes that encode it; a control code (0-31, 127) comes only from a single
// ASCII byte, the key itself, never from a character beyond ASCII; a character beyond ASCII
// gives the code whose glyph it is; an extended key is 0 and a scan code.
// Input: bit 0 of byte 0 chooses whether FEh introduces a function key (its value from the next
// byte), bit 1 a class of code page 866 instead of 437. The same input then drives the stream
// generator: a stream of whole pieces (plain characters, known keys, Esc, control sequences that
// are no key, some cut short before a pause), with the times its bytes come, is told apart step
// by step as the key input does it; exactly the keys typed as plain characters, known keys or
// Esc must come out, and nothing of any sequence.
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "terminal/key_map.h"
#include "terminal/key_sequences.h"
#include "terminal/ncurses_wide.h"
#include "text/class_code_page.h"
#include "text/utf8.h"
#include "typed_stream_generator.h"
#include "typed_stream_run.h"

namespace {

constexpr long long EscapeDelayNs = 25 * 1000000LL;
constexpr size_t MostStreamBytes = 1 << 16;

void CheckTypedStream(const uint8_t* data, size_t size) {
    GeneratedStream stream = GenerateTypedStream(data, size, MostStreamBytes, true, EscapeDelayNs);
    std::string expected;
    for (const ExpectedKey& key : stream.keys) {
        if (key.kind == ExpectedKey::Character) expected += CharacterText(key.value);
        if (key.kind == ExpectedKey::FunctionKey) expected += KeyText(int(key.value));
        if (key.kind == ExpectedKey::Escape) expected += EscapeText;
    }
    TypedStreamRun run = RunTypedStream(stream.bytes, EscapeDelayNs);
    if (!run.fault.empty()) FuzzCheckFailed(run.fault.c_str());
    if (run.keys != expected) FuzzCheckFailed("the keys are not those typed", "typed " + expected + "\ngot   " + run.keys);
}

void CheckKey(bool functionKey, uint32_t value, int count, const uint8_t bytes[2]) {
    if (count < 0 || count > 2) FuzzCheckFailed("a key of more than two bytes");
    if (count == 2 && bytes[0] != 0) FuzzCheckFailed("two bytes that are not 0 and a scan code");
    if (count == 2 && !functionKey) FuzzCheckFailed("a character gave an extended key");
    if (count == 1 && bytes[0] == 0) FuzzCheckFailed("a lone 0, which reads as half an extended key");
    if (functionKey || count == 0) return;
    uint8_t code = bytes[0];
    bool control = code < 32 || code == 127;
    if (control && value >= 128) FuzzCheckFailed("a character beyond ASCII gave a control code");
    if (value >= 128 && ClassCharacter(code) != char32_t(value)) FuzzCheckFailed("a character gave another's code");
    if (value < 128 && value != 127 && code != value) FuzzCheckFailed("an ASCII key changed its code");
}

}  // namespace

// Without a terminal description the key input knows the sequences common terminals send.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    PrepareKeySequences();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    CheckTypedStream(data, size);
    bool functionKeys = (data[0] & 1) != 0;
    static CodePageTable cyrillic;
    static bool built = BuildCodePageTable(866, cyrillic);
    if (!built) FuzzCheckFailed("code page 866 cannot be built");
    ClassCodePage = (data[0] & 2) != 0 ? cyrillic : CodePageTable{};
    Utf8Input input{};
    std::string pending;  // the bytes of the character being put together
    for (size_t i = 1; i < size; ++i) {
        uint8_t bytes[2] = {0xEE, 0xEE};
        if (functionKeys && data[i] == 0xFE && i + 1 < size) {
            uint32_t key = uint32_t(KEY_MIN + data[++i] * 2);
            ForgetUtf8Input(input);
            pending.clear();
            CheckKey(true, key, PcKeyBytes(true, key, bytes), bytes);
            continue;
        }
        if (input.missing == 0) pending.clear();
        pending += char(data[i]);
        char32_t character = 0;
        if (!TakeUtf8Byte(input, data[i], character)) {
            if (input.missing == 0) pending.clear();
            continue;
        }
        char encoded[4];
        int length = EncodeUtf8(character, encoded);
        if (pending.size() < size_t(length) || pending.compare(pending.size() - size_t(length), size_t(length),
                                                              std::string(encoded, size_t(length))) != 0)
            FuzzCheckFailed("a character was put together from bytes that do not encode it", pending);
        pending.clear();
        CheckKey(false, uint32_t(character), PcKeyBytes(false, uint32_t(character), bytes), bytes);
    }
    return 0;
}
