// host.h's account name, local timestamp and steady clock, from the C library.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/host.h"
#include "posix/account_name.h"

void GetAccountName(char* name, int room) {
    if (room <= 0) return;
    uid_t user = getuid();
    // An account without a name, or with an empty one, goes by its number.
    if (GetAccountNameOf(user, name, room) && name[0] != 0) return;
    std::snprintf(name, size_t(room), "%lu", static_cast<unsigned long>(user));
}

void GetLocalTimestamp(char* text, int room) {
    if (room <= 0) return;
    time_t now = time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    // %z gives +0100; ISO 8601's extended form, which spreadsheets read, wants +01:00.
    char offset[8];
    std::strftime(offset, sizeof offset, "%z", &parts);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &parts);
    std::snprintf(text, size_t(room), "%s%.3s:%.2s", stamp, offset, offset + 3);
}

long SteadyMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return long(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}
