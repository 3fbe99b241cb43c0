/*
 * Finds the folder of the page's files and reads a fixed table of them into memory. The same table
 * answers IsPageFileName and drives LoadPageFiles, so each name accepted has an entry once loading
 * has succeeded. FindWebRoot's result is the root that the loaders join to each disk name.
 */
#include "page_files.h"

#include <fstream>
#include <sstream>

namespace {

// The students' page, under /CODE/.
constexpr PageFileEntry PageFileTable[] = {
    {"", "index.html", "text/html; charset=utf-8"},
    {"page.js", "page.js", "text/javascript; charset=utf-8"},
    {"page.css", "page.css", "text/css; charset=utf-8"},
    {"xterm.js", "xterm.js", "text/javascript; charset=utf-8"},
    {"xterm.css", "xterm.css", "text/css; charset=utf-8"},
    {"addon-webgl.js", "addon-webgl.js", "text/javascript; charset=utf-8"},
    {"quillora-mono.ttf", QUILLORA_WEB_FONT, "font/ttf"},  // an absolute path: the font package's file
};

bool HoldsPage(const std::filesystem::path& root) {
    // With an error_code, a folder that is missing or cannot be entered counts as not holding the
    // page instead of throwing.
    std::error_code error;
    return std::filesystem::is_regular_file(root / "index.html", error);
}

}  // namespace

bool IsPageFileName(std::string_view name) {
    for (const PageFileEntry& entry : PageFileTable)
        if (entry.name == name) return true;
    return false;
}

std::filesystem::path FindWebRoot(const std::filesystem::path& executable, const std::filesystem::path& given) {
    // A given folder is not tested here; a wrong one shows up when loading names the file it
    // cannot read.
    if (!given.empty()) return given;
    std::filesystem::path bin = executable.parent_path();
    for (const std::filesystem::path& candidate : {bin / "web" / "page", bin / ".." / "share" / "quillora" / "web"})
        if (HoldsPage(candidate)) return candidate.lexically_normal();
    return {};
}

std::string LoadFileTable(const std::filesystem::path& root, std::span<const PageFileEntry> table, PageFiles& files) {
    for (const PageFileEntry& entry : table) {
        // Joining an absolute path discards root, which is how the font is read from outside the
        // web root.
        std::filesystem::path path = root / entry.diskName;
        std::ifstream in(path, std::ios::binary);
        std::ostringstream body;
        body << in.rdbuf();
        // A failed open shows in the state of in. Entries read before the failure stay in files.
        if (!in) return "cannot read the page file " + path.string();
        files[std::string(entry.name)] = PageFile{std::string(entry.contentType), std::move(body).str()};
    }
    return {};
}

std::string LoadPageFiles(const std::filesystem::path& root, PageFiles& files) {
    return LoadFileTable(root, PageFileTable, files);
}
