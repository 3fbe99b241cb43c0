// The cell writer over VideoMemory. The position is a byte offset of its own, so writing never
// moves the hardware cursor; cells are formed as CurrentAttribute + character and stored low
// byte first, which puts the character byte before the attribute byte as the adapter wants it.
#include "screen/screen_writer.h"

#include <cassert>
#include <cstring>

#include "platform/console.h"

uint16_t VideoSegment = 0xB800;
bool ColourAdapter = true;
uint16_t ScreenOffset = 0;
uint16_t CurrentAttribute = 0;

namespace {

constexpr uint16_t StatusPort = 0x3DA;
constexpr uint8_t InRetrace = 0x01;          // bit 0: horizontal or vertical retrace
constexpr uint8_t InVerticalRetrace = 0x08;  // bit 3

// How many of the wanted bytes from ScreenOffset on still lie inside the video buffer. An offset
// the callers let run past the last cell (or a position left of column 1, which wraps the
// unsigned offset) would reach memory that is not the screen: those bytes are dropped.
int BytesOnScreen(int wanted) {
    int room = VideoBytes - int(ScreenOffset);
    if (room <= 0 || wanted <= 0) return 0;
    return (wanted < room ? wanted : room) & ~1;  // whole cells only
}

// A monochrome adapter shows no snow, so its words are moved at once: true when that was done.
bool MovedWithoutRetrace(const void* source, void* destination, int byteCount) {
    if (ColourAdapter) return false;
    std::memmove(destination, source, size_t(byteCount));
    return true;
}

}  // namespace

void GotoCell(int column, int row) {
    ScreenOffset = uint16_t((row - 1) * 160 + (column - 1) * 2);
}

void PutCell(uint8_t character) {
    uint16_t word = uint16_t(CurrentAttribute + character);
    uint8_t cell[2] = {uint8_t(word & 0xFF), uint8_t(word >> 8)};
    if (BytesOnScreen(2) == 2) PutVideoWords(cell, VideoMemory + ScreenOffset, 2);
    ScreenOffset = uint16_t(ScreenOffset + 2);
}

void PutChars(const uint8_t* characters, int count) {
    for (int i = 0; i < count; ++i) PutCell(characters[i]);
}

void PutText(const char* text) {
    for (; *text != 0; ++text) PutCell(uint8_t(*text));
}

void CopyFromScreen(Cell* buffer, int count) {
    int bytes = BytesOnScreen(2 * count);
    if (bytes > 0) CopyVideoWords(VideoMemory + ScreenOffset, buffer, bytes);
}

void CopyToScreen(const Cell* buffer, int count) {
    int bytes = BytesOnScreen(2 * count);
    if (bytes > 0) CopyVideoWords(buffer, VideoMemory + ScreenOffset, bytes);
}

// On a CGA every word was stored inside a retrace interval, or the screen showed snow. The
// original first let an interval under way pass, then waited for the next one to begin, with
// interrupts held off from there until the store. Here the status port always reports a retrace
// in progress, so waiting for one to pass would never end: only the wait for a retrace to begin
// is kept, and it returns at once. There are no interrupts to hold off in this process.
void PutVideoWords(const void* source, void* destination, int byteCount) {
    assert(byteCount >= 0 && byteCount % 2 == 0);
    if (MovedWithoutRetrace(source, destination, byteCount)) return;
    const auto* from = static_cast<const uint8_t*>(source);
    auto* to = static_cast<uint8_t*>(destination);
    for (int i = 0; i < byteCount; i += 2) {
        uint8_t word[2] = {from[i], from[i + 1]};
        while ((PortIn(StatusPort) & (InRetrace | InVerticalRetrace)) == 0) {
        }
        to[i] = word[0];
        to[i + 1] = word[1];
    }
}

// As PutVideoWords, but both the fetch and the store of each word fall inside the interval,
// since either side may be the video buffer (CopyFromScreen reads it, CopyToScreen writes it).
void CopyVideoWords(const void* source, void* destination, int byteCount) {
    assert(byteCount >= 0 && byteCount % 2 == 0);
    if (MovedWithoutRetrace(source, destination, byteCount)) return;
    const auto* from = static_cast<const uint8_t*>(source);
    auto* to = static_cast<uint8_t*>(destination);
    for (int i = 0; i < byteCount; i += 2) {
        while ((PortIn(StatusPort) & InRetrace) == 0) {
        }
        to[i] = from[i];
        to[i + 1] = from[i + 1];
    }
}
