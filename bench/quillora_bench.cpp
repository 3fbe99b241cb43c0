// `make bench`: the program in the end-to-end harness's pseudo-terminal (80x25,
// TERM=xterm-256color, C.UTF-8, real time), and in the same run a pty echo as the floor of key
// latency. Prints the bytes a bar move, a pull-down switch and a test item cost, key latency
// p50/p95 against the echo's, wake-ups and CPU while idle for 10 s on the menu (with and without
// a pull-down open), the peak RSS, and the time from the start to the first settled frame.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_probe.h"
#include "session_fixture.h"

// QUILLORA_E2E_PROGRAM and QUILLORA_BENCH_ECHO, the two programs' paths, come from the build.

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* RightKey = "\033OC";  // as the terminal sends it in application mode
constexpr int LatencyRounds = 1000;
constexpr int ByteRounds = 30;
constexpr int IdleSeconds = 10;
constexpr int ItemCount = 10;

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Reads until the program has been quiet for the time; returns when its last byte came.
Clock::time_point Settle(PtyTerminal& terminal, int quietMs) {
    Clock::time_point last = Clock::now();
    while (terminal.Pump(quietMs)) last = Clock::now();
    return last;
}

bool ShowBytes = false;  // set by main from --show-bytes: each measured answer is printed too

std::string Escaped(const std::string& bytes) {
    std::string out;
    for (unsigned char b : bytes) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02x", b);
        out += b == 0x1B ? std::string("\\e") : b < 0x20 || b == 0x7F ? std::string(hex) : std::string(1, char(b));
    }
    return out;
}

// The bytes the program sends in answer to the keys, once it is quiet again.
long BytesFor(PtyTerminal& terminal, const std::string& keys) {
    size_t before = terminal.OutputSize();
    terminal.SendBytes(keys);
    terminal.Pump(1000);
    Settle(terminal, 30);
    if (ShowBytes) std::printf("%s -> %s\n", Escaped(keys).c_str(), Escaped(terminal.Output().substr(before)).c_str());
    return long(terminal.OutputSize() - before);
}

bool Check(const testing::AssertionResult& result) {
    if (!result) std::fprintf(stderr, "quillora_bench: %s\n", result.message());
    return bool(result);
}

struct IdleCost {
    long wakeUps;
    long cpuTicks;
};

IdleCost IdleFor(const PtyTerminal& terminal, int seconds) {
    ProcessCost before = ReadProcessCost(terminal.Pid());
    sleep(unsigned(seconds));
    ProcessCost after = ReadProcessCost(terminal.Pid());
    return {after.wakeUps - before.wakeUps, after.cpuTicks - before.cpuTicks};
}

std::vector<ItemText> BenchItems() {
    std::vector<ItemText> items;
    for (int i = 0; i < ItemCount; ++i) {
        std::string number = std::to_string(i + 1);
        items.push_back({"WORD" + number + " most nearly means:",
                         {"first choice " + number, "second " + number, "third", "fourth and last"},
                         i % 2 == 0 ? "1" : "2"});
    }
    return items;
}

void PrintLine(const char* what, const std::string& figure, const char* target) {
    std::printf("%-34s %-44s %s\n", what, figure.c_str(), target);
}

std::string Format(const char* format, double a, double b = 0, double c = 0, double d = 0) {
    char text[128];
    std::snprintf(text, sizeof text, format, a, b, c, d);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    ShowBytes = argc > 1 && std::string(argv[1]) == "--show-bytes";
    TempDirectory directory;
    directory.WriteFile("WORDS.TST", TestFileBytes(BenchItems()));
    directory.WriteFile("QUARB.SCR", "");

    PtyTerminal echo;
    PtyOptions echoOptions;
    echoOptions.command = {QUILLORA_BENCH_ECHO};
    if (!Check(echo.Start(echoOptions)) || !Check(echo.WaitForText("READY"))) return 1;

    PtyTerminal program;
    PtyOptions options;
    options.command = {QUILLORA_E2E_PROGRAM};
    options.directory = directory.Path();
    Clock::time_point started = Clock::now();
    if (!Check(program.Start(options))) return 1;
    while (program.OutputSize() == 0 && MillisecondsSince(started) < PtyDefaultTimeoutMs) program.Pump(1);
    double firstByteMs = MillisecondsSince(started);
    double settledMs = std::chrono::duration<double, std::milli>(Settle(program, 100) - started).count();
    if (!Check(program.WaitUntil(
            [&] { return program.TextAt(1, 3, 21) == "║  Open  Test  Exit ║"; }, "the menu bar"))) {
        return 1;
    }
    Settle(program, 100);

    // Bytes of a bar move and of a pull-down switch.
    std::vector<long> barBytes, pullDownBytes, itemBytes;
    for (int i = 0; i < ByteRounds; ++i) barBytes.push_back(BytesFor(program, RightKey));

    // Latency: the echo and the program take turns, each first in every other round, so both
    // meet the same load.
    std::vector<long> echoLatency, programLatency;
    auto timeEcho = [&] {
        echoLatency.push_back(echo.SendAndTimeFirstReply(RightKey));
        Settle(echo, 2);
    };
    auto timeProgram = [&] {
        programLatency.push_back(program.SendAndTimeFirstReply(RightKey));
        Settle(program, 2);
    };
    for (int i = 0; i < LatencyRounds; ++i) {
        if (i % 2 == 0) {
            timeEcho();
            timeProgram();
        } else {
            timeProgram();
            timeEcho();
        }
    }
    Settle(program, 100);

    BytesFor(program, "o");  // the Open pull-down
    for (int i = 0; i < ByteRounds; ++i) pullDownBytes.push_back(BytesFor(program, RightKey));
    Settle(program, 100);
    IdleCost idleOpen = IdleFor(program, IdleSeconds);
    BytesFor(program, "\033");
    Settle(program, 200);  // a lone Esc is a key 25 ms after it came
    IdleCost idleBar = IdleFor(program, IdleSeconds);

    // A test run: each answer until the next item (or the rating) stands and the program is quiet.
    if (!Check(ChooseCommand(program, OpenPullDown)) || !Check(program.WaitForText("Name of file to open or create:"))) return 1;
    program.SendText("words");
    program.SendKey(PtyKey::Enter);
    if (!Check(program.WaitUntil([&] { return PullDownClosed(program, OpenPullDown); }, "the Open command's end"))) {
        return 1;
    }
    Settle(program, 100);
    if (!Check(ChooseCommand(program, TestPullDown)) || !Check(program.WaitForText("Type in your full name:"))) return 1;
    program.SendText("Ann Lee");
    program.SendKey(PtyKey::Enter);
    if (!Check(program.WaitForTextAt(3, 9, "WORD1 "))) return 1;
    Settle(program, 100);
    for (int i = 0; i < ItemCount; ++i) {
        size_t before = program.OutputSize();
        program.SendText("1");
        std::string next = i + 1 < ItemCount ? "WORD" + std::to_string(i + 2) + " " : "This score qualifies";
        if (!Check(program.WaitForText(next))) return 1;
        Settle(program, 100);
        itemBytes.push_back(long(program.OutputSize() - before));
    }
    ProcessCost end = ReadProcessCost(program.Pid());
    program.Signal(SIGTERM);
    program.WaitForExit();
    echo.SendText("q");
    echo.WaitForExit();

    double echoP50 = Percentile(echoLatency, 0.5) / 1000, echoP95 = Percentile(echoLatency, 0.95) / 1000;
    double programP50 = Percentile(programLatency, 0.5) / 1000, programP95 = Percentile(programLatency, 0.95) / 1000;
    std::printf("quillora bench: 80x25 pty, TERM=xterm-256color, C.UTF-8, real time; %d latency rounds, %d byte rounds\n",
                LatencyRounds, ByteRounds);
    PrintLine("bytes per bar move", Format("median %.0f, max %.0f", Percentile(barBytes, 0.5), Percentile(barBytes, 1)),
              "(target <= 34)");
    PrintLine("bytes per pull-down switch",
              Format("median %.0f, max %.0f", Percentile(pullDownBytes, 0.5), Percentile(pullDownBytes, 1)),
              "(target <= 140)");
    PrintLine("bytes per test item", Format("median %.0f, max %.0f", Percentile(itemBytes, 0.5), Percentile(itemBytes, 1)),
              "(answer to next item)");
    PrintLine("key latency p50 / p95, program", Format("%.3f / %.3f ms", programP50, programP95), "");
    PrintLine("key latency p50 / p95, pty echo", Format("%.3f / %.3f ms", echoP50, echoP95), "(the floor)");
    PrintLine("latency ratio to the floor", Format("p50 %.2fx, p95 %.2fx", programP50 / echoP50, programP95 / echoP95),
              "(target p50 <= 1.3x)");
    PrintLine("idle 10 s on the menu bar", Format("%.0f wake-ups, %.0f CPU ticks", double(idleBar.wakeUps), double(idleBar.cpuTicks)),
              "(target 0 / 0)");
    PrintLine("idle 10 s with a pull-down open",
              Format("%.0f wake-ups, %.0f CPU ticks", double(idleOpen.wakeUps), double(idleOpen.cpuTicks)), "(target 0 / 0)");
    PrintLine("peak RSS", Format("%.2f MiB", double(end.peakRssKb) / 1024), "(target <= 3.0 MiB)");
    PrintLine("start-up to first byte / settled frame", Format("%.1f / %.1f ms", firstByteMs, settledMs),
              "(the title box)");
    return 0;
}
