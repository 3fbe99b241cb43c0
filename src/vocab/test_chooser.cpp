// The Open command: lists the ".TST" files of the current directory in pages of 50, asks for a
// test name and loads that test. The test's name changes only when its load succeeds, so a
// cancelled or failed Open leaves the earlier test whole.
#include "vocab/test_chooser.h"

#include "input/key_reader.h"
#include "input/line_editor.h"
#include "messages/message_line.h"
#include "screen/box_window.h"
#include "screen/colour_scheme.h"
#include "screen/screen_writer.h"
#include "screen/status_line.h"
#include "platform/dos.h"
#include "messages/exit_program.h"
#include "vocab/test_file.h"

char DirectoryMask[MaxPathBytes];
CountedString<8> TestName;
CountedString<12> TestFileName;
bool TestLoaded;

namespace {

// The name accepted by the prompt, waiting for its load to succeed.
CountedString<8> ChosenTestName;       // set by ChooseTestFile, read by OpenTest
CountedString<12> ChosenTestFileName;  // set by ChooseTestFile, read by OpenTest

// The disk transfer area of the directory search; it outlives the call because the search
// keeps pointing at it.
uint8_t SearchRecord[SearchRecordBytes];  // written by FindFirstFile/FindNextFile, read by ListTestFiles

constexpr int BoxLeft = 3, BoxTop = 10, BoxWidth = 72, BoxHeight = 15;
constexpr int NameCells = 12;     // a listed name, blank-padded
constexpr int NameColumns = 14;   // a name and the two cells after it
constexpr int NamesPerRow = 5;
constexpr int NamesPerPage = 50;
constexpr int FirstNameRow = 13;
constexpr int PromptRow = 23;
constexpr uint16_t OrdinaryFiles = 0;  // no directories, hidden or system files

// The found name at offset 30 of the search record, blank-padded to 12 characters.
CountedString<NameCells> FoundName() {
    CountedString<NameCells> name{};
    for (int i = 0; i < NameCells && SearchRecord[SearchNameOffset + i] != 0; ++i)
        AppendChar(name, SearchRecord[SearchNameOffset + i]);
    while (name.length < NameCells) AppendChar(name, ' ');
    return name;
}

// After 50 names: waits for a key, then clears the listing for the next page. Row 23 keeps the
// pause text, as it always did; the prompt later covers all of it but its first letter.
void PauseAfterPage() {
    CurrentAttribute = ColourScheme.Emphasis;
    GotoCell(5, PromptRow);
    PutText("Press any key to continue");
    ReadKeyCode();
    CurrentAttribute = ColourScheme.NormalText;
    for (int row = 12; row <= 22; ++row) {
        GotoCell(5, row);
        for (int i = 0; i < 68; ++i) PutCell(' ');
    }
    GotoCell(5, FirstNameRow);
}

// Lists the names in the order the directory gives them, five to a row from column 5, row 13.
void ListTestFiles() {
    int count = 0;
    GotoCell(5, FirstNameRow);
    SetDiskTransferArea(SearchRecord);
    // The whole mask: a long current directory used to be cut to 30 characters, and then no
    // ".TST" file matched.
    int found = FindFirstFile(DirectoryMask, OrdinaryFiles);
    if (found != 0) {
        CurrentAttribute = ColourScheme.Emphasis;
        GotoCell(8, 16);
        PutText("No entries");
        return;
    }
    while (found == 0) {
        CurrentAttribute = ColourScheme.NormalText;
        PutText(FoundName());
        ++count;
        ScreenOffset = uint16_t(ScreenOffset + (NameColumns - NameCells) * 2);
        if (count % NamesPerRow == 0) GotoCell(5, FirstNameRow + count / NamesPerRow);
        if (count == NamesPerPage) {
            PauseAfterPage();
            count = 0;
        }
        found = FindNextFile();
    }
}

}  // namespace

void OpenTest() {
    ChooseTestFile();
    if (!FileChosen) return;
    LoadTestFile();
    if (!FileChosen) return;
    TestName = ChosenTestName;
    TestFileName = ChosenTestFileName;
    TestLoaded = true;
}

void ChooseTestFile() {
    OpenBox(BoxLeft, BoxTop, BoxWidth, BoxHeight);
    CurrentAttribute = ColourScheme.Emphasis;
    GotoCell(5, 11);
    PutText("Vocabulary files on disk:");
    ListTestFiles();

    CurrentAttribute = ColourScheme.NormalText;
    GotoCell(6, PromptRow);
    PutText("Name of file to open or create:");
    CurrentAttribute = ColourScheme.Emphasis;
    ClearSet(AcceptedChars);
    IncludeRange(AcceptedChars, '0', '9');
    IncludeRange(AcceptedChars, 'A', 'Z');
    IncludeRange(AcceptedChars, 'a', 'z');
    CountedString<76> typed = EditLine(38, PromptRow, 8, CountedString<76>{}, true);
    if (IsEscText(typed) || typed.length == 0) {
        FileChosen = false;
        CloseBox(BoxLeft, BoxTop, BoxWidth, BoxHeight);
        return;
    }

    StoreText(ChosenTestName, typed);
    StoreText(ChosenTestFileName, ChosenTestName);
    AppendText(ChosenTestFileName, ".TST");
    char fileName[sizeof ChosenTestFileName.text + 1] = {};
    for (int i = 0; i < ChosenTestFileName.length; ++i) fileName[i] = char(ChosenTestFileName.text[i]);
    AssignFile(TestFile, fileName);
    if (IoResult() != 0) {
        ShowMessage(104);
        ExitProgram();
    }
    FileChosen = true;
    CloseBox(BoxLeft, BoxTop, BoxWidth, BoxHeight);
    DrawClock();
}
