#pragma once
// What the benchmark reads about a running program from /proc, and its sums of samples.
#include <sys/types.h>

#include <string>
#include <vector>

struct ProcessCost {
    long wakeUps;    // voluntary and involuntary context switches so far
    long cpuTicks;   // user and system time so far, in clock ticks
    long peakRssKb;  // VmHWM
};

// The process's figures now; -1 in each field that could not be read.
ProcessCost ReadProcessCost(pid_t pid);

// The value at the fraction (0.5: the median) of the samples, which are sorted for it.
double Percentile(std::vector<long> samples, double fraction);
