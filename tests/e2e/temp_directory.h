#pragma once
// A fresh directory for one test, with the files it needs written byte by byte; it is removed,
// with everything in it, when the test ends.
#include <string>

class TempDirectory {
public:
    TempDirectory();   // made with mkdtemp in the system's temporary directory
    ~TempDirectory();  // removes the directory and all it holds
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    const std::string& Path() const;
    // Writes a file of exactly these bytes into the directory and returns its full path.
    std::string WriteFile(const std::string& name, const std::string& bytes) const;
    // The whole content of a file in the directory ("" when it is missing).
    std::string ReadFile(const std::string& name) const;

private:
    std::string path_;
};
