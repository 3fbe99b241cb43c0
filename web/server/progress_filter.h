#pragma once
// Takes the program's progress reports (ESC ] 7702 ; name ; test ; asked ; count ; right, ended
// by BEL or ESC \) out of its output before the bytes go to the student's browser, wherever the
// reads split them. Everything else, the tones' OSC 7701 included, passes unchanged and in order.
#include <cstddef>
#include <string>
#include <vector>

struct SessionProgress {
    std::string name;  // UTF-8, as the student typed it
    std::string test;
    int asked = 0;     // items shown so far, the current one included
    int count = 0;     // items of the test
    int right = 0;
};

class ProgressFilter {
public:
    // Appends to passOn the bytes meant for the terminal and to reports every whole, sound report;
    // a report that is not sound is dropped as well, so nothing of it reaches the page.
    void Take(const char* data, std::size_t size, std::string& passOn, std::vector<SessionProgress>& reports);

private:
    // The report's body is complete: kept when sound, dropped otherwise.
    void EndReport(std::vector<SessionProgress>& reports);

    enum class State { Text, Prefix, Body, BodyEscape };
    State state_ = State::Text;
    std::string held_;  // the prefix matched so far, or the report's body (bounded)
};

// Reads a report's body (what follows "ESC ] 7702 ;"); false when it is not one the program writes.
bool ParseProgress(const std::string& body, SessionProgress& progress);
