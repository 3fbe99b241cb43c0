#pragma once
// A file of fixed-size records read as a stream: one record at a time through a small buffer, so
// that the tool's memory stays flat and its time follows the bytes, however large the file.
#include <cstddef>
#include <string>
#include <vector>

class RecordStream {
public:
    explicit RecordStream(size_t recordBytes);
    ~RecordStream();
    RecordStream(const RecordStream&) = delete;
    RecordStream& operator=(const RecordStream&) = delete;

    // Opens a regular file for reading (a FIFO or a device is refused, without waiting on it);
    // false with a reason ("no such file", "it is a directory").
    bool Open(const std::string& path, std::string& error);
    // Copies the next whole record; false at the end of the file or when a read fails, which
    // Failure() then tells.
    bool Next(void* record);
    // Back to the first record, for a second pass.
    bool Rewind();
    // The bytes of an incomplete last record, once Next has returned false at the end.
    size_t TailBytes() const { return tailBytes_; }
    // Why reading stopped before the end; "" when it did not.
    const std::string& Failure() const { return failure_; }

private:
    bool Fill();

    size_t recordBytes_;
    int fd_ = -1;
    std::vector<char> buffer_;
    size_t start_ = 0;  // the next unread byte in buffer_
    size_t end_ = 0;    // one past the last byte read into buffer_
    bool atEnd_ = false;
    size_t tailBytes_ = 0;
    std::string failure_;
};
