// A test's own directory: see temp_directory.h.
#include "temp_directory.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

TempDirectory::TempDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quillora-e2e-XXXXXX").string();
    // mkdtemp replaces the six X's in place, so it needs a writable, null-terminated copy of the
    // pattern.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back(0);
    if (mkdtemp(name.data()) == nullptr) throw std::runtime_error("mkdtemp failed for " + pattern);
    path_ = name.data();
}

TempDirectory::~TempDirectory() {
    // The error_code overload reports failure without throwing filesystem_error, which would end
    // the test program if it left a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

const std::string& TempDirectory::Path() const { return path_; }

std::string TempDirectory::WriteFile(const std::string& name, const std::string& bytes) const {
    std::string full = path_ + "/" + name;
    // Binary mode keeps line ends as given, and an existing file is replaced. A missing
    // subdirectory in the name fails the open and throws below.
    std::ofstream out(full, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + full);
    return full;
}

std::string TempDirectory::ReadFile(const std::string& name) const {
    std::ifstream in(path_ + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
