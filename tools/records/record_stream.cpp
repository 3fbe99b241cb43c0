/*
 * Serves records from the unread bytes between start_ and end_ of one buffer. Next copies a record
 * out and calls Fill only when less than a whole one is left. The end of the file or a failed read
 * stops all further reading until Rewind or a new Open clears that state.
 */
#include "records/record_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/tool_files.h"

namespace {

constexpr size_t ChunkBytes = 64 * 1024;

}  // namespace

// The extra record's length leaves room for a full chunk behind an incomplete record. Without free
// room, read would return 0 and pass for the end of the file.
RecordStream::RecordStream(size_t recordBytes) : recordBytes_(recordBytes), buffer_(ChunkBytes + recordBytes) {}

RecordStream::~RecordStream() {
    if (fd_ >= 0) close(fd_);
}

bool RecordStream::Open(const std::string& path, std::string& error) {
    struct stat status {};
    int fd = OpenRegularForReading(path, true, status, error);
    if (fd < 0) return false;
    // Closed only once the new file is open, so a failed Open leaves the stream on its former
    // file.
    if (fd_ >= 0) close(fd_);
    fd_ = fd;
    return Rewind();
}

bool RecordStream::Rewind() {
    start_ = end_ = 0;
    atEnd_ = false;
    tailBytes_ = 0;
    failure_.clear();
    if (lseek(fd_, 0, SEEK_SET) != 0) {
        failure_ = std::strerror(errno);
        return false;
    }
    return true;
}

// Moves what is left to the front and reads on; false at the end of the file or on a failure.
bool RecordStream::Fill() {
    if (start_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + start_, end_ - start_);
        end_ -= start_;
        start_ = 0;
    }
    for (;;) {
        ssize_t n = read(fd_, buffer_.data() + end_, buffer_.size() - end_);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            failure_ = std::strerror(errno);
            return false;
        }
        if (n == 0) {
            atEnd_ = true;
            tailBytes_ = end_;
            return false;
        }
        end_ += size_t(n);
        return true;
    }
}

bool RecordStream::Next(void* record) {
    // A loop, because one read may bring less than a record.
    while (end_ - start_ < recordBytes_) {
        if (atEnd_ || !failure_.empty() || !Fill()) return false;
    }
    std::memcpy(record, buffer_.data() + start_, recordBytes_);
    start_ += recordBytes_;
    return true;
}
