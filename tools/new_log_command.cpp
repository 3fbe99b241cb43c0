// quillora-tool new-log: an empty score log, which is what turns score logging on.
#include <strings.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "commands.h"
#include "tool_files.h"
#include "vocab/score_record.h"

int CreateScoreLog(const std::string& logPath, std::ostream& out, std::ostream& err) {
    // A directory comes back with the log's own name added, so it passes the name check below.
    std::string path = ScoreLogPath(logPath);
    std::filesystem::path where(path);
    std::string name = where.filename().string();
    if (strcasecmp(name.c_str(), ScoreLogName) != 0) {
        err << path << ": the program keeps results only in " << ScoreLogName << "; name that file or its directory\n";
        return 1;
    }
    // Looked for before creating, because where file names are case-sensitive a "quarb.scr" would
    // not stop "QUARB.SCR" from being created beside it.
    std::string twin = OtherCaseName(where.parent_path().string(), name);
    if (!twin.empty()) {
        err << path << ": a score log is there already: " << (where.parent_path() / twin).string() << "\n";
        return 1;
    }
    // Returns 0 or an errno value. An existing log is noticed by the creation itself, so no
    // separate check for the exact name comes before it.
    int failure = CreateEmptyFile(path);
    if (failure == EEXIST) {
        err << path << ": a score log is there already; it is left as it is\n";
        return 1;
    }
    if (failure != 0) {
        err << path << ": cannot create it: " << std::strerror(failure) << "\n";
        return 1;
    }
    out << path << ": empty score log created; every finished test run now adds its result\n";
    return 0;
}
