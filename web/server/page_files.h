#pragma once
// The page's files: a fixed list of names, read into memory once at start from the web root
// (and the font from where its Debian package puts it).
// The web root is the build tree's page folder beside the binary, the installed share folder,
// or the one the teacher names.
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

struct PageFile {
    std::string contentType;
    std::string body;
};

using PageFiles = std::map<std::string, PageFile, std::less<>>;

// True when name is one of the page's files ("" stands for the page itself).
bool IsPageFileName(std::string_view name);

// Returns the web root: the given one if not empty, else the first of <bin>/web/page and
// <bin>/../share/quillora/web that holds the page; empty when none does.
std::filesystem::path FindWebRoot(const std::filesystem::path& executable, const std::filesystem::path& given);

// Reads every page file from root into files; returns an error text, empty on success.
std::string LoadPageFiles(const std::filesystem::path& root, PageFiles& files);
