#include "open_file_limit.h"

#include <sys/resource.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "server_context.h"

namespace {

// Its standard streams, the event loop's, the acceptor, the signals, the random source, and a
// terminal's second end for the moment a program starts.
constexpr long OwnDescriptors = 32;
constexpr long DescriptorsPerSession = 2;

// The ceiling of the hard limit itself when the hard limit says "unlimited".
rlim_t SystemCeiling() {
    long ceiling = 0;
    std::ifstream("/proc/sys/fs/nr_open") >> ceiling;
    return ceiling > 0 ? static_cast<rlim_t>(ceiling) : 1024 * 1024;
}

}  // namespace

OpenFileLimit RaiseOpenFileLimit() {
    OpenFileLimit result;
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) {
        result.error = std::strerror(errno);
        return result;
    }
    result.before = result.now = static_cast<long>(limit.rlim_cur);
    rlim_t wanted = limit.rlim_max == RLIM_INFINITY ? SystemCeiling() : limit.rlim_max;
    if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur >= wanted) return result;
    limit.rlim_cur = wanted;
    if (setrlimit(RLIMIT_NOFILE, &limit) != 0) {
        result.error = std::strerror(errno);
        return result;
    }
    result.now = static_cast<long>(wanted);
    return result;
}

long DescriptorsNeeded(int maxSessions) {
    return OwnDescriptors + DescriptorsPerSession * maxSessions + MaxWaitingConnections(maxSessions);
}

int SessionsThatFit(long limit) {
    // DescriptorsNeeded grows by the same step for every session: solve for the largest count.
    long perSession = DescriptorsNeeded(1) - DescriptorsNeeded(0);
    long count = (limit - DescriptorsNeeded(0)) / perSession;
    return count < 0 ? 0 : static_cast<int>(count);
}
