#pragma once
// The page's files: a fixed list of names, read into memory once at start from the web root
// (and the font from where its Debian package puts it).
// The web root is the build tree's page folder beside the binary, the installed share folder,
// or the one the teacher names.
#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <string_view>

struct PageFile {
    std::string contentType;
    std::string body;
};

using PageFiles = std::map<std::string, PageFile, std::less<>>;

// One file that is read at start.
struct PageFileEntry {
    std::string_view name;      // as requested
    std::string_view diskName;  // under the web root, or an absolute path
    std::string_view contentType;
};

// True when name is one of the page's files ("" stands for the page itself).
bool IsPageFileName(std::string_view name);

// Returns the web root: the given one if not empty, else the first of <bin>/web/page and
// <bin>/../share/quillora/web that holds the page; empty when none does.
std::filesystem::path FindWebRoot(const std::filesystem::path& executable, const std::filesystem::path& given);

// Reads every file of the table from root into files; returns an error text, empty on success.
std::string LoadFileTable(const std::filesystem::path& root, std::span<const PageFileEntry> table, PageFiles& files);

// Reads every page file from root into files; returns an error text, empty on success.
std::string LoadPageFiles(const std::filesystem::path& root, PageFiles& files);
