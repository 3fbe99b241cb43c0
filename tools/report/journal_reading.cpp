// The journal's file read in blocks of 64 KiB into the journal's reader.
#include "report/journal_reading.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "common/tool_files.h"

bool ReadJournal(const std::string& path, const std::function<void(const JournalRun&)>& onRun,
                 const std::function<void(int line, const std::string& problem)>& onDamage, std::string& error) {
    struct stat status {};
    int descriptor = OpenRegularForReading(path, true, status, error);
    if (descriptor < 0) return false;
    JournalReader reader(onRun, onDamage);
    std::vector<char> buffer(1 << 16);
    for (;;) {
        ssize_t count = read(descriptor, buffer.data(), buffer.size());
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) {
            error = std::strerror(errno);
            close(descriptor);
            return false;
        }
        if (count == 0) break;
        reader.Feed(buffer.data(), size_t(count));
    }
    close(descriptor);
    reader.Finish();
    return true;
}
