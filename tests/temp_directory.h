#pragma once
// A fresh directory for one test, removed with everything in it when the test ends: a unit test
// enters it and works there, an end-to-end test hands its path to the program. And files written
// byte by byte and read back whole.
#include <string>

class TempDirectory {
public:
    // Made with mkdtemp in the system's temporary directory, its name the stem and six random
    // characters; throws when it cannot be made.
    explicit TempDirectory(const std::string& stem = "quillora-");
    // Goes back to the directory Enter left, if it was entered, then removes this one and all it
    // holds; a test fails when either step does.
    ~TempDirectory();
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    // Makes it the current directory until the end; throws when it cannot.
    void Enter();

    const std::string& Path() const;
    // Writes a file of exactly these bytes into the directory and returns its full path.
    std::string WriteFile(const std::string& name, const std::string& bytes) const;
    // The whole content of a file in the directory ("" when it is missing).
    std::string ReadFile(const std::string& name) const;

private:
    std::string path_;
    std::string left_;  // the current directory before Enter; empty until then
};

// Writes a file of exactly these bytes at the path, replacing one there; throws when it cannot.
void WriteFileBytes(const std::string& path, const std::string& bytes);
// The whole content of the file at the path ("" when it is missing).
std::string ReadFileBytes(const std::string& path);
