// The current directory: getcwd, cut to the room the caller gives.
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/dos.h"

void GetCurrentDirectory(char* path, int room) {
    assert(room > 0);
    std::vector<char> whole(256);
    while (getcwd(whole.data(), whole.size()) == nullptr) {
        if (errno != ERANGE) {
            // A directory that was removed under us has no path any more; "." still names it,
            // where an empty text would make "/*.TST" search the root instead.
            std::strcpy(whole.data(), ".");
            break;
        }
        whole.resize(whole.size() * 2);
    }
    size_t length = std::strlen(whole.data());
    if (length > size_t(room - 1)) length = size_t(room - 1);
    std::memcpy(path, whole.data(), length);
    path[length] = 0;
}
