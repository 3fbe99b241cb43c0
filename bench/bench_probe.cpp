/*
 * Parses one process's counters out of two /proc text files and interpolates percentiles over
 * samples; no state is kept between calls, so the cost of an interval is the difference of two
 * readings.
 */
#include "bench_probe.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

// The newline before the name ties the match to a line's start, so "voluntary_ctxt_switches" is
// not found inside "nonvoluntary_ctxt_switches"; stol skips the blanks and stops before a unit
// such as kB.
long StatusField(const std::string& status, const std::string& name) {
    size_t at = status.find("\n" + name + ":");
    if (at == std::string::npos) return -1;
    return std::stol(status.substr(at + name.size() + 2));
}

}  // namespace

ProcessCost ReadProcessCost(pid_t pid) {
    ProcessCost cost{-1, -1, -1};
    std::string proc = "/proc/" + std::to_string(pid);
    std::ifstream statusFile(proc + "/status");
    std::stringstream status;
    // The added newline lets StatusField match the first line too.
    status << "\n" << statusFile.rdbuf();
    long voluntary = StatusField(status.str(), "voluntary_ctxt_switches");
    long involuntary = StatusField(status.str(), "nonvoluntary_ctxt_switches");
    if (voluntary >= 0 && involuntary >= 0) cost.wakeUps = voluntary + involuntary;
    cost.peakRssKb = StatusField(status.str(), "VmHWM");

    std::ifstream statFile(proc + "/stat");
    std::string stat;
    std::getline(statFile, stat);
    size_t close = stat.rfind(')');  // the name in parentheses may hold blanks
    if (close != std::string::npos) {
        // Skips the parenthesis and the blank after it, so the first field read is the state.
        std::istringstream fields(stat.substr(close + 2));
        std::string field;
        long utime = -1, stime = -1;
        // After the name: state is field 3 of the whole line; utime is 14, stime 15.
        for (int number = 3; number <= 15 && fields >> field; ++number) {
            if (number == 14) utime = std::stol(field);
            if (number == 15) stime = std::stol(field);
        }
        if (utime >= 0 && stime >= 0) cost.cpuTicks = utime + stime;
    }
    return cost;
}

double Percentile(std::vector<long> samples, double fraction) {
    if (samples.empty()) return -1;
    std::sort(samples.begin(), samples.end());
    // A fractional index: for 10, 20, 30, 40 at 0.5 it is 1.5, which gives 25.
    double place = fraction * double(samples.size() - 1);
    size_t below = size_t(place);
    // At fraction 1 the index is already the last, so the upper neighbour is held there.
    size_t above = std::min(below + 1, samples.size() - 1);
    return double(samples[below]) + (place - double(below)) * double(samples[above] - samples[below]);
}
