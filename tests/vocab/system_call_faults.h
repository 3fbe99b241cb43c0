#pragma once
// Faults planted in the system calls that the file steps make, for a test program linked with
// `--wrap` for each call of WrappedCalls: while a plan is armed, the calls are counted one by
// one, and the occurrence a planned fault names is interrupted (EINTR), fails with an errno
// value, or, for a write, stores fewer bytes than asked. Every other call goes through as it is.
#include <cstddef>
#include <string>
#include <vector>

enum class FaultKind { Interrupt, Fail, Short };

struct PlannedFault {
    std::string call;  // one of WrappedCalls
    int occurrence;    // from 1, among that call's calls since the plan was armed
    FaultKind kind;
    int error = 0;     // errno of a Fail
    size_t bytes = 0;  // what a Short write stores
};

// The calls the wrappers stand in for, as the linker's --wrap options name them.
extern const std::vector<std::string> WrappedCalls;

// Starts counting the calls from 0 with the plan; DisarmFaults stops it.
void ArmFaults(const std::vector<PlannedFault>& plan);
void DisarmFaults();

// How often the call was made since the plan was armed, and how many planned faults were met.
int CallsMade(const std::string& call);
int FaultsMet();
