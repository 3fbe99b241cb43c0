// dos.h's GetDate and GetTime: the system clock in local time.
#include <ctime>

#include "platform/dos.h"

namespace {

// Date, time and nanoseconds come from a single clock reading, so the hundredths belong to the
// second returned with them.
std::tm LocalNow(long& nanoseconds) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    nanoseconds = now.tv_nsec;
    std::tm parts{};
    localtime_r(&now.tv_sec, &parts);
    return parts;
}

}  // namespace

void GetDate(int& year, int& month, int& day) {
    long nanoseconds = 0;
    std::tm parts = LocalNow(nanoseconds);
    // tm_year counts from 1900 and tm_mon from 0: 92 and 2 become 1992 and 3.
    year = parts.tm_year + 1900;
    month = parts.tm_mon + 1;
    day = parts.tm_mday;
}

void GetTime(int& hour, int& minute, int& second, int& hundredths) {
    long nanoseconds = 0;
    std::tm parts = LocalNow(nanoseconds);
    hour = parts.tm_hour;
    minute = parts.tm_min;
    second = parts.tm_sec;
    // The division truncates: 987654321 gives 98.
    hundredths = int(nanoseconds / 10000000L);
}
