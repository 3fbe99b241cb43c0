#pragma once
// Standard error as the teacher reads it: every line the tool writes there begins with its
// name, whichever command, reader or parser wrote the line, as other programs' messages do.
#include <streambuf>
#include <string>

// A stream buffer that puts the prefix in front of each line and hands the bytes on.
class LinePrefixBuffer : public std::streambuf {
public:
    LinePrefixBuffer(std::streambuf& target, std::string prefix);

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    std::streambuf& target_;
    std::string prefix_;
    bool atLineStart_ = true;
};
