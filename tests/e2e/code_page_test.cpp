// A class of another code page with the real program and the real tool: a test made from a
// Russian (866) and a Polish (852) CSV shows its items exactly, a name typed in that alphabet is
// kept as the page's bytes in the score log and as UTF-8 in the journal, show gives the CSV
// back; a word in two alphabets is refused with a message; a damaged code page file stops the
// program before it touches the terminal.
#include <string>
#include <vector>

#include "class_accounts.h"
#include "session_fixture.h"

namespace {

struct LanguageClass {
    int page;
    std::string csv;
    std::string question[2];
    std::string choices[2][ChoiceCount];
    std::string typedName;    // with a character the page lacks, which the field drops
    std::string shownName;    // what the field and the journal then hold
    std::string nameBytes;    // as iconv gives it in the page
    std::string mixedWord;    // Latin and the page's other alphabet in one word
};

const std::string Header = "question,choice1,choice2,choice3,choice4,answer\n";

const LanguageClass Classes[] = {
    {866,
     Header + "СОБАКА значит:,собака,кошка,дом,дерево,1\nЧто значит ЁЖ?,ёж,лиса,медведь,волк,1\n",
     {"СОБАКА значит:", "Что значит ЁЖ?"},
     {{"собака", "кошка", "дом", "дерево"}, {"ёж", "лиса", "медведь", "волк"}},
     "Иван Пłетров",
     "Иван Петров",
     "\x88\xA2\xA0\xAD \x8F\xA5\xE2\xE0\xAE\xA2",
     "Иvan"},
    {852,
     Header + "ŻÓŁW to po angielsku:,żółw,ptak,ślimak,źrebię,1\nCo znaczy JABŁKO?,jabłko,gęś,ćma,ńoszka,1\n",
     {"ŻÓŁW to po angielsku:", "Co znaczy JABŁKO?"},
     {{"żółw", "ptak", "ślimak", "źrebię"}, {"jabłko", "gęś", "ćma", "ńoszka"}},
     "Zofia ŁąЖcka",
     "Zofia Łącka",
     "Zofia \x9D\xA5\x63ka",
     ""},
};

// The number of characters (cells) of a UTF-8 text.
size_t Cells(const std::string& utf8) {
    size_t count = 0;
    for (char c : utf8) count += (uint8_t(c) & 0xC0) != 0x80;
    return count;
}

// The tool's standard output for the arguments.
std::string ToolOutput(const TempDirectory& directory, const std::vector<std::string>& arguments) {
    std::vector<std::string> words = {QUILLORA_E2E_TOOL};
    words.insert(words.end(), arguments.begin(), arguments.end());
    int status = 0;
    std::string output = CommandOutput(words, directory.Path() + "/tool-output.txt", status);
    return status == 0 ? output : "the tool failed";
}

TEST(CodePageClass, ItemsShowExactlyAndTheNameIsKeptInThePageAndInUtf8) {
    for (const LanguageClass& c : Classes) {
        SCOPED_TRACE(c.page);
        TempDirectory directory;
        std::string page = std::to_string(c.page);
        ASSERT_EQ(RunCommand({QUILLORA_E2E_TOOL, "codepage", directory.Path(), page}), 0);
        directory.WriteFile("words.csv", c.csv);
        ASSERT_EQ(RunCommand({QUILLORA_E2E_TOOL, "make", (directory.Path() + "/words.csv")}), 0);
        EXPECT_EQ(ToolOutput(directory, {"show", (directory.Path() + "/WORDS.TST")}), c.csv);
        directory.WriteFile(ScoreLogName, "");
        directory.WriteFile("QUARB.CSV", JournalHeaderLine);

        PtyTerminal terminal;
        ASSERT_TRUE(StartSession(terminal, directory));
        ASSERT_TRUE(OpenToNamePrompt(terminal, "words"));

        if (!c.mixedWord.empty()) {
            terminal.SendText(c.mixedWord);
            ASSERT_TRUE(terminal.WaitForTextAt(12, 12, c.mixedWord));
            terminal.SendKey(PtyKey::Enter);
            ASSERT_TRUE(AcknowledgeMessage(terminal, "A word of the name mixes two alphabets; type it again"));
            ASSERT_TRUE(terminal.WaitForTextAt(12, 12, std::string(40, ' ')));
        }
        terminal.SendText(c.typedName);
        ASSERT_TRUE(terminal.WaitForTextAt(12, 12, c.shownName + " "));
        terminal.SendKey(PtyKey::Enter);

        for (int item = 0; item < 2; ++item) {
            ASSERT_TRUE(terminal.WaitForTextAt(3, 9, c.question[item] + " ")) << terminal.Dump();
            for (int j = 0; j < ChoiceCount; ++j)
                EXPECT_EQ(terminal.TextAt(11, 11 + j, int(Cells(c.choices[item][j]) + 1)), c.choices[item][j] + " ");
            // The frames are the program's own, whatever the page.
            EXPECT_EQ(terminal.TextAt(1, 5, 1), "╔");
            terminal.SendText("1");
            char asked[8];
            std::snprintf(asked, sizeof asked, "%4d", item + 1);
            ASSERT_TRUE(terminal.WaitForTextAt(23, 7, asked));
        }
        ASSERT_TRUE(terminal.WaitUntil([&] { return directory.ReadFile("QUARB.CSV").size() > JournalHeaderLine.size(); },
                                       "the journal's line"));
        EXPECT_EQ(directory.ReadFile(ScoreLogName), ScoreRecordFor(c.nameBytes, "WORDS", "100.00"));
        std::string line = directory.ReadFile("QUARB.CSV").substr(JournalHeaderLine.size());
        EXPECT_NE(line.find("," + c.shownName + ",WORDS,2,2,100.00,SUPER WORD SCHOLAR.,'11,'11,"), std::string::npos)
            << line;
        // The teacher reads the name back as it was typed.
        EXPECT_NE(ToolOutput(directory, {"scores", directory.Path()}).find(c.shownName), std::string::npos);
    }
}

TEST(CodePageClass, InTheCLocaleLettersOfThePageShowAsStandIns) {
    TempDirectory directory;
    ASSERT_EQ(RunCommand({QUILLORA_E2E_TOOL, "codepage", directory.Path(), "866"}), 0);
    directory.WriteFile("words.csv", Classes[0].csv);
    ASSERT_EQ(RunCommand({QUILLORA_E2E_TOOL, "make", (directory.Path() + "/words.csv")}), 0);
    PtyOptions options = SessionOptions(directory);
    options.environment = {"LC_ALL=C"};
    PtyTerminal terminal;
    ASSERT_TRUE(terminal.Start(options));
    // The frames as the terminal's line-drawing set draws them, as in code page 437.
    ASSERT_TRUE(terminal.WaitForTextAt(1, 3, "│  Open  Test  Exit │"));
    ASSERT_TRUE(terminal.WaitForTextAt(1, 1, StatusLineText));
    // The pull-downs in single lines too, so chosen here by hand: Open, the test, Test, a name.
    struct Step {
        std::string typed;
        bool enter;
        int column, row;
        std::string shown;
    };
    const Step steps[] = {
        {"O", false, 3, 5, "│  Open│"},
        {"", true, 6, 23, "Name of file to open or create:"},
        {"words", true, 1, 4, "└───────────────────┘"},
        {"T", false, 9, 5, "│  Test│"},
        {"", true, 12, 11, "Type in your full name:"},
        {"Ann", true, 3, 9, "?????? ??????: "},  // СОБАКА значит:
    };
    for (const Step& step : steps) {
        terminal.SendText(step.typed);
        if (step.enter) terminal.SendKey(PtyKey::Enter);
        ASSERT_TRUE(terminal.WaitForTextAt(step.column, step.row, step.shown)) << terminal.Dump();
    }
    EXPECT_EQ(terminal.TextAt(11, 11, 7), "?????? ");
}

TEST(CodePageClass, ADamagedOrUnknownCodePageFileStopsTheProgramBeforeTheScreen) {
    struct Damage {
        std::string bytes;
        std::string line;
    };
    const std::string pages = "437, 737, 775, 850, 852, 855, 857, 860, 861, 863, 865, 866, 869 or 1125";
    const Damage damages[] = {
        {"86x\n", "quillora: QUARB.CP holds no code page number; it must hold one of " + pages + "\n"},
        {"", "quillora: QUARB.CP holds no code page number; it must hold one of " + pages + "\n"},
        {"1251\n", "quillora: QUARB.CP names code page 1251, which is not one of " + pages + "\n"},
        {std::string(4096, '8'), "quillora: QUARB.CP: the class's code page file cannot be read (it is no small "
                                 "readable file); the teacher sets it with \"quillora-tool codepage . N\"\n"},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.bytes.substr(0, 8));
        TempDirectory directory;
        directory.WriteFile("quarb.cp", damage.bytes);  // found ignoring case, as the program finds its files
        PtyOptions options = SessionOptions(directory);
        options.stderrToPipe = true;
        PtyTerminal terminal;
        ASSERT_TRUE(terminal.Start(options));
        ASSERT_TRUE(terminal.WaitForExit());
        EXPECT_EQ(terminal.ExitCode(), 1);
        EXPECT_EQ(terminal.StandardError(), damage.line);
        EXPECT_EQ(terminal.Output(), "") << "the terminal is not touched";
        EXPECT_TRUE(terminal.TerminalRestored());
    }
}

}  // namespace
