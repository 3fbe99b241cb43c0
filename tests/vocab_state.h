#pragma once
// The globals of the loader, the test run, the score log and the journal, and the status line's
// texts, as start-up leaves them with no test loaded: for the unit tests of a run and for the
// fuzz target that runs whole tests.
#include <cstring>

#include "messages/message_line.h"
#include "screen/colour_scheme.h"
#include "screen/screen_writer.h"
#include "screen/status_line.h"
#include "vocab/results_journal.h"
#include "vocab/score_log.h"
#include "vocab/student_name.h"
#include "vocab/test_chooser.h"
#include "vocab/test_file.h"
#include "vocab/test_run.h"

inline void ResetVocabState() {
    CurrentAttribute = ColourScheme.NormalText;
    StoreText(StatusText, "QUILLORA status line");
    DateText = MakeText<18>("September 30, 2026");
    LastMessageCode = 0;

    std::memset(TestItems, 0, sizeof TestItems);
    ItemCount = 0;
    FileChosen = false;
    TestFile = RecordFile{"", 0, -1};
    TestName = {};
    TestFileName = {};
    TestLoaded = false;
    FullName = {};
    ScoreRecord = {};
    ScoreLog = RecordFile{"", 0, -1};
    Journal = RecordFile{"", 0, -1};
    AnswerDigits = {};
    AnsweringMilliseconds = 0;
    RightCount = AskedCount = 0;
    PercentText = {};
    RatingText = {};
}
