// A test's own directory and whole-file bytes: see temp_directory.h.
#include "temp_directory.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cassert>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

// Gives a test a uniquely named directory under the system's temporary one, and reads and writes
// whole files as raw bytes. Enter makes it the current directory and remembers the previous one;
// the destructor returns there before removing the directory with its contents.
TempDirectory::TempDirectory(const std::string& stem) {
    std::string pattern = (fs::temp_directory_path() / (stem + "XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr) throw std::runtime_error("mkdtemp failed for " + pattern);
    path_ = name.data();
}

TempDirectory::~TempDirectory() {
    // The error code overloads do not throw, so a failed cleanup is reported as a test failure
    // instead of an exception leaving the destructor.
    std::error_code failure;
    if (!left_.empty()) {
        fs::current_path(left_, failure);
        if (failure) ADD_FAILURE() << "cannot go back to " << left_ << ": " << failure.message();
    }
    // A read-only file inside goes with its directory: the owner may unlink it.
    fs::remove_all(path_, failure);
    if (failure) ADD_FAILURE() << "cannot remove " << path_ << ": " << failure.message();
}

void TempDirectory::Enter() {
    assert(left_.empty() && "entered twice");
    std::string left = fs::current_path().string();
    fs::current_path(path_);
    // Set only once the change has succeeded, so after a failed Enter the destructor has nowhere
    // to go back to.
    left_ = left;
}

const std::string& TempDirectory::Path() const { return path_; }

std::string TempDirectory::WriteFile(const std::string& name, const std::string& bytes) const {
    std::string full = path_ + "/" + name;
    WriteFileBytes(full, bytes);
    return full;
}

std::string TempDirectory::ReadFile(const std::string& name) const { return ReadFileBytes(path_ + "/" + name); }

void WriteFileBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // Closing flushes the buffered bytes, so the check below also catches an error in the last
    // write.
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path);
}

std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
