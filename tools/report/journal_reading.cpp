// The journal's file read in blocks of 64 KiB into the journal's reader.
#include "report/journal_reading.h"

#include <sys/stat.h>
#include <unistd.h>

#include "common/tool_files.h"

bool ReadJournal(const std::string& path, const std::function<void(const JournalRun&)>& onRun,
                 const std::function<void(int line, const std::string& problem)>& onDamage, std::string& error) {
    struct stat status {};
    int descriptor = OpenRegularForReading(path, true, status, error);
    if (descriptor < 0) return false;
    JournalReader reader(onRun, onDamage);
    bool whole = ReadInPieces(descriptor, [&](const char* piece, size_t size) { reader.Feed(piece, size); }, error);
    close(descriptor);
    // The reader is finished only after a whole read. Runs and damage may already have reached the
    // callbacks when a later piece fails, so on false the caller must not take what it gathered
    // for the full journal.
    if (whole) reader.Finish();
    return whole;
}
