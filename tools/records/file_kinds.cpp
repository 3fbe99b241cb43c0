/*
 * Decides what kind of record file a path names, first by its name and only then by its size and
 * first record. The name alone settles it even for a file that cannot be read. Both tests can be
 * true of one file, so callers ask both before they refuse it.
 */
#include "records/file_kinds.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "records/score_records.h"
#include "records/test_records.h"
#include "common/tool_files.h"

namespace {

// The file's size and its first bytes (up to `count`); false when it is not a readable regular file.
bool FirstBytes(const std::string& path, char* bytes, size_t count, off_t& size) {
    struct stat status {};
    std::string problem;
    int descriptor = OpenRegularForReading(path, true, status, problem);
    if (descriptor < 0) return false;
    // A file shorter than `count` also gives true, with `bytes` left unfilled, so callers must
    // compare the size before they look at the bytes.
    bool read_ = status.st_size < off_t(count) || pread(descriptor, bytes, count, 0) == ssize_t(count);
    size = status.st_size;
    close(descriptor);
    return read_;
}

bool HasScoreKind(const char* record) {
    ScoreRecordLayout layout;
    std::memcpy(&layout, record, ScoreRecordBytes);
    return TextEquals(layout.Kind, ScoreKind);
}

}  // namespace

bool LooksLikeScoreLog(const std::string& path) {
    if (strcasecmp(std::filesystem::path(path).filename().string().c_str(), ScoreLogName) == 0) return true;
    char record[ScoreRecordBytes];
    off_t size = 0;
    // The order matters: FirstBytes sets the size, and the size check, which also rules out an
    // empty file, guards the look at the record.
    return FirstBytes(path, record, sizeof record, size) && size >= ScoreRecordBytes && size % ScoreRecordBytes == 0 &&
           HasScoreKind(record);
}

bool LooksLikeTestFile(const std::string& path) {
    std::string name = std::filesystem::path(path).filename().string();
    if (name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".TST") == 0) return true;
    char bytes[TestItemBytes];
    off_t size = 0;
    // A size can fit both kinds, as 11222 bytes are 62 test records or 181 score records; the kind
    // field then decides.
    if (!FirstBytes(path, bytes, sizeof bytes, size) || size < TestItemBytes || size % TestItemBytes != 0 ||
        HasScoreKind(bytes))
        return false;
    TestItem item;
    std::memcpy(&item, bytes, sizeof item);
    return RecordProblem(item).empty();
}
