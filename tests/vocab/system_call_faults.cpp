// The wrappers behind system_call_faults.h: each __wrap_<call> counts its call and either plants
// the fault planned for it or hands it to __real_<call>, which the linker binds to the C library.
#include "system_call_faults.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <map>

// The build's list, the one the linker wraps.
const std::vector<std::string> WrappedCalls = {QUILLORA_WRAPPED_CALLS};

namespace {

// Starts false, so calls made before the first ArmFaults go through uncounted.
bool Armed = false;
// A copy of the armed plan. Next hands out pointers into it, which hold until ArmFaults assigns
// another plan.
std::vector<PlannedFault> Plan;
std::map<std::string, int> Calls;
int Met = 0;

// The fault planned for this call of the named one, counted; null when it is to go through.
const PlannedFault* Next(const char* call) {
    if (!Armed) return nullptr;
    // Counting comes before the search, so a refused call uses up an occurrence too: with read
    // planned to fail at 2, the caller's retry is occurrence 3 and goes through unless the plan
    // names that one as well.
    int occurrence = ++Calls[call];
    for (const PlannedFault& fault : Plan) {
        // When two entries name the same call and occurrence, the earlier one in the plan is taken
        // and the later one is not met, which leaves FaultsMet below the plan's size.
        if (fault.call == call && fault.occurrence == occurrence) {
            ++Met;
            return &fault;
        }
    }
    return nullptr;
}

int Refused(const PlannedFault& fault) {
    // A Fail passes on the errno value of its plan entry, which is 0 unless the entry sets it.
    errno = fault.kind == FaultKind::Interrupt ? EINTR : fault.error;
    return -1;
}

}  // namespace

// Replaces any earlier plan and forgets its counts, so occurrences run from 1 again.
void ArmFaults(const std::vector<PlannedFault>& plan) {
    Plan = plan;
    Calls.clear();
    Met = 0;
    Armed = true;
}

// Clears the flag alone: the counts stay readable through CallsMade and FaultsMet until the next
// ArmFaults.
void DisarmFaults() { Armed = false; }

int CallsMade(const std::string& call) {
    // Looked up with find, because indexing the map would add an entry for a call that was not
    // made.
    auto found = Calls.find(call);
    return found == Calls.end() ? 0 : found->second;
}

int FaultsMet() { return Met; }

extern "C" {

// C linkage keeps these names unmangled, as the linker's --wrap matches plain symbol names.
int __real_open(const char* path, int flags, ...);
int __real_stat(const char* path, struct stat* status);
int __real_lstat(const char* path, struct stat* status);
int __real_fstat(int fd, struct stat* status);
int __real_fcntl(int fd, int command, ...);
off_t __real_lseek(int fd, off_t offset, int whence);
ssize_t __real_read(int fd, void* buffer, size_t count);
ssize_t __real_write(int fd, const void* buffer, size_t count);
ssize_t __real_pread(int fd, void* buffer, size_t count, off_t offset);
ssize_t __real_pwrite(int fd, const void* buffer, size_t count, off_t offset);
int __real_ftruncate(int fd, off_t length);
int __real_fsync(int fd);
int __real_close(int fd);

int __wrap_open(const char* path, int flags, ...) {
    mode_t mode = 0;
    // The mode argument exists only with these flags, and reading an absent one is undefined.
    // O_TMPFILE is made of several bits, one of them shared with O_DIRECTORY, so the whole mask is
    // compared.
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list arguments;
        va_start(arguments, flags);
        mode = va_arg(arguments, mode_t);
        va_end(arguments);
    }
    if (const PlannedFault* fault = Next("open")) return Refused(*fault);
    return __real_open(path, flags, mode);
}

int __wrap_stat(const char* path, struct stat* status) {
    if (const PlannedFault* fault = Next("stat")) return Refused(*fault);
    return __real_stat(path, status);
}

int __wrap_lstat(const char* path, struct stat* status) {
    if (const PlannedFault* fault = Next("lstat")) return Refused(*fault);
    return __real_lstat(path, status);
}

int __wrap_fstat(int fd, struct stat* status) {
    if (const PlannedFault* fault = Next("fstat")) return Refused(*fault);
    return __real_fstat(fd, status);
}

// The third argument is an int or a pointer by the command; passed on as the C library takes it.
int __wrap_fcntl(int fd, int command, ...) {
    va_list arguments;
    va_start(arguments, command);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    if (const PlannedFault* fault = Next("fcntl")) return Refused(*fault);
    return __real_fcntl(fd, command, argument);
}

off_t __wrap_lseek(int fd, off_t offset, int whence) {
    if (const PlannedFault* fault = Next("lseek")) return Refused(*fault);
    return __real_lseek(fd, offset, whence);
}

ssize_t __wrap_read(int fd, void* buffer, size_t count) {
    if (const PlannedFault* fault = Next("read")) return Refused(*fault);
    return __real_read(fd, buffer, count);
}

ssize_t __wrap_write(int fd, const void* buffer, size_t count) {
    const PlannedFault* fault = Next("write");
    if (fault == nullptr) return __real_write(fd, buffer, count);
    // The smaller count really is written and returned: asked for 512 with bytes at 100, the file
    // gets 100 and the caller must write the rest. The minimum keeps a larger bytes value from
    // reading past the buffer.
    if (fault->kind == FaultKind::Short) return __real_write(fd, buffer, std::min(count, fault->bytes));
    return Refused(*fault);
}

ssize_t __wrap_pread(int fd, void* buffer, size_t count, off_t offset) {
    if (const PlannedFault* fault = Next("pread")) return Refused(*fault);
    return __real_pread(fd, buffer, count, offset);
}

ssize_t __wrap_pwrite(int fd, const void* buffer, size_t count, off_t offset) {
    const PlannedFault* fault = Next("pwrite");
    if (fault == nullptr) return __real_pwrite(fd, buffer, count, offset);
    // Shortened as in __wrap_write, from the same offset; the caller has to advance the offset
    // itself for the remainder.
    if (fault->kind == FaultKind::Short) return __real_pwrite(fd, buffer, std::min(count, fault->bytes), offset);
    return Refused(*fault);
}

int __wrap_ftruncate(int fd, off_t length) {
    if (const PlannedFault* fault = Next("ftruncate")) return Refused(*fault);
    return __real_ftruncate(fd, length);
}

int __wrap_fsync(int fd) {
    if (const PlannedFault* fault = Next("fsync")) return Refused(*fault);
    return __real_fsync(fd);
}

// Linux closes the descriptor even when close reports a failure or an interruption.
int __wrap_close(int fd) {
    const PlannedFault* fault = Next("close");
    // The real close runs even when a fault is planned, so no descriptor leaks. Refused comes
    // after it, so the planned errno is the one the caller sees.
    int closed = __real_close(fd);
    return fault == nullptr ? closed : Refused(*fault);
}

}  // extern "C"
