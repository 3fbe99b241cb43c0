// The message line: a numbered message stands on row 1, over the status line, until Esc. The
// catalogue is shared vocabulary: it also holds texts for codes this program never passes.
#include "messages/message_line.h"

#include "input/key_reader.h"
#include "screen/colour_scheme.h"
#include "screen/screen_writer.h"
#include "screen/status_line.h"
#include "platform/console.h"
#include "text/keyed_text.h"

MessageCode LastMessageCode = 0;

namespace {

constexpr KeyedText<MessageCode> MessageCatalogue[] = {
    {2, "File name as typed in not found on disk"},
    {3, "Path not found or drive not ready"},
    {5, "File access denied"},
    {99, "Unexpected EOF"},
    {100, "Write protected disk"},
    {101, "Drive not ready"},
    {102, "Disk error"},
    {103, "DOS critical error"},
    {104, "Cannot assign file name; exiting"},
    {105, "No file opened yet. Use Open/Open first"},
    {108, "Print/Write error -- request cancelled"},
    {153, "Unexpected EOF"},
    {171, "Read error"},
    {174, "Use Open /Open again; type name in correctly"},
    {176, "Maximum entries -- 20 words already;"},
    {177, "Scores reset"},
    {180, "Poor score indicates you should review Learn section"},
    {182, "A word of the name mixes two alphabets; type it again"},
    {240, "Write error"},
    {241, "Directory full"},
    {255, "File disappeared"},
};

constexpr const char* NoMessageText = "Error; no message found";

}  // namespace

const char* MessageText(MessageCode code) { return TextOfKey(MessageCatalogue, code, NoMessageText); }

bool ShowMessage(MessageCode code) {
    LastMessageCode = code;
    if (code == 0) return false;

    CountedString<76> text = MakeText<76>(MessageText(code));
    AppendText(text, " - press ESC");
    text = PadText(text, 76);

    GotoCell(1, 1);
    CurrentAttribute = ColourScheme.Emphasis;
    ShortBeep();  // the text appears only once the tone has ended
    PutText(text);
    MarkFocus(1, 1);

    // Straight from the console, so typed-ahead keys are swallowed too. An extended key comes
    // as 0 and then its scan code: the scan code is dropped with it, so that a key whose scan
    // code happens to be 27 does not pass for Esc.
    for (;;) {
        uint8_t key = ReadKey();
        if (key == KeyEsc) break;
        if (key == 0 && KeyPending()) ReadKey();
    }

    DrawStatusLine();
    return true;
}

void ShortBeep() {
    ToneOn(440);
    Delay(125);
    ToneOff();
}

// The pitch drops with no silence between the two halves.
void AlarmTone() {
    ToneOn(440);
    Delay(120);
    ToneOn(350);
    Delay(120);
    ToneOff();
}
