// quillora-tool new-log: an empty score log, which is what turns score logging on, and the
// journal beside it; both in the directory's group, writable by it, never over existing ones.
#include <strings.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "class/class_files.h"
#include "class/class_commands.h"
#include "records/records_commands.h"
#include "text/printable_text.h"
#include "common/tool_files.h"
#include "formats/score_record.h"

namespace {

// Creates one shared file; returns 0, or the errno value with the reason on err. An existing
// file is left as it is.
int CreateOne(const std::string& path, const std::string& bytes, gid_t group, const char* what, std::ostream& err) {
    int failure = CreateSharedFile(path, bytes, group);
    if (failure == EEXIST) err << Printable(path) << ": a " << what << " is there already; it is left as it is\n";
    else if (failure != 0) err << Printable(path) << ": cannot create it: " << std::strerror(failure) << "\n";
    return failure;
}

}  // namespace

int CreateScoreLog(const std::string& logPath, bool withJournal, std::ostream& out, std::ostream& err) {
    std::string path = ScoreLogPath(logPath);
    std::string shown = Printable(path);
    std::filesystem::path where(path);
    std::string name = where.filename().string();
    if (strcasecmp(name.c_str(), ScoreLogName) != 0) {
        err << shown << ": the program keeps results only in " << ScoreLogName
            << "; name that file or its directory\n";
        return 1;
    }
    std::string directory = where.parent_path().string();
    std::string twin = OtherCaseName(directory, name);
    if (!twin.empty()) {
        err << shown << ": a score log is there already: " << Printable((where.parent_path() / twin).string())
            << "\n";
        return 1;
    }
    gid_t group = DirectoryGroup(directory);
    if (group == gid_t(-1)) {
        err << shown << ": cannot create it: " << std::strerror(errno) << "\n";
        return 1;
    }
    // A log already there is kept, and a journal missing beside it is still made: that is how
    // a class that kept only the log gains the journal.
    int logMade = CreateOne(path, "", group, "score log", err);
    if (logMade != 0 && logMade != EEXIST) return 1;
    if (logMade == 0)
        out << shown << ": empty score log created, writable by the group " << GroupName(group)
            << "; every finished test run now adds its result\n";
    if (!withJournal) return logMade == 0 ? 0 : 1;

    std::string journal = (where.parent_path() / JournalName).string();
    std::string journalTwin = OtherCaseName(directory, JournalName);
    if (!journalTwin.empty()) {
        err << Printable(journal) << ": a journal is there already: "
            << Printable((where.parent_path() / journalTwin).string()) << "\n";
        return 1;
    }
    if (CreateOne(journal, std::string(JournalHeader) + "\n", group, "journal", err) != 0) return 1;
    out << Printable(journal) << ": results journal created; every finished run adds a dated line\n";
    return 0;
}
