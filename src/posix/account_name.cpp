/*
 * Looks up an account's password entry in a stack buffer and copies out its name.
 */
#include "posix/account_name.h"

#include <pwd.h>

#include <cstdio>

bool GetAccountNameOf(uid_t account, char* name, int room) {
    char buffer[4096];
    passwd entry{};
    passwd* found = nullptr;
    // An entry too long for the 4096 bytes gives ERANGE, so false as well.
    if (getpwuid_r(account, &entry, buffer, sizeof buffer, &found) != 0 || found == nullptr) return false;
    std::snprintf(name, size_t(room), "%s", found->pw_name);
    return true;
}
