// The folders are floors: a unit includes only units of its own folder and of the floors below
// it. The table below is the map of the floors, each with the floors directly beneath it; every
// quoted include of src/, tools/ and web/ is held against it, so an include that points up or
// sideways (or comes from a folder the map does not know) fails here with its file and line.
// Tests and fuzz targets stand outside the floors: they may reach every unit.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Floor {
    const char* folder;
    std::vector<const char*> beneath;  // the floors directly below; theirs are below too
};

const Floor Floors[] = {
    // The program's Parts, top down, on the services of the platform.
    {"src/program", {"src/menu"}},
    {"src/menu", {"src/vocab"}},
    {"src/vocab", {"src/messages"}},
    {"src/messages", {"src/input"}},
    {"src/input", {"src/screen"}},
    {"src/screen", {"src/formats"}},
    {"src/formats", {"src/platform"}},
    // The two platforms beside the Parts: they implement platform/ and include none of the Parts.
    {"src/terminal", {"src/platform"}},
    {"src/posix", {"src/platform"}},
    {"src/platform", {"src/text"}},
    {"src/text", {}},
    // The teacher's tool: main and commands.h on its folders, which stand on the file formats and
    // the POSIX platform.
    {"tools", {"tools/class", "tools/command_line"}},
    {"tools/command_line", {}},  // main's help in plain words and its messages' prefix
    {"tools/class", {"tools/report"}},
    {"tools/report", {"tools/import"}},
    {"tools/import", {"tools/records"}},
    {"tools/records", {"tools/common"}},
    {"tools/common", {"src/formats", "src/posix"}},
    // The web server and its load run; the server's teacher's page calls the tool's commands.
    {"web/server", {"tools", "src/formats"}},
    {"web/bench", {"src/formats"}},
};

const fs::path Source = QUILLORA_SOURCE_DIR;

// Every floor a folder may include: the floors beneath it, and theirs, down to the ground.
std::map<std::string, std::set<std::string>> Reachable() {
    std::map<std::string, std::vector<std::string>> beneath;
    for (const Floor& floor : Floors) beneath[floor.folder] = {floor.beneath.begin(), floor.beneath.end()};
    std::map<std::string, std::set<std::string>> reachable;
    for (const Floor& floor : Floors) {
        std::vector<std::string> todo(beneath[floor.folder]);
        std::set<std::string>& below = reachable[floor.folder];
        while (!todo.empty()) {
            std::string next = todo.back();
            todo.pop_back();
            if (!below.insert(next).second) continue;
            for (const std::string& lower : beneath[next]) todo.push_back(lower);
        }
    }
    return reachable;
}

// The folder (relative to the source tree) of the file a quoted include names, as the compiler
// finds it: beside the includer first, then under tools/ (for the tool's files and the web
// server's, which link the tool's units) and src/.
std::string IncludedFolder(const fs::path& includer, const std::string& name) {
    std::vector<fs::path> roots = {includer.parent_path()};
    std::string top = fs::relative(includer, Source).begin()->string();
    if (top == "tools" || top == "web") roots.push_back(Source / "tools");
    roots.push_back(Source / "src");
    for (const fs::path& root : roots)
        if (fs::exists(root / name)) return fs::relative((root / name).parent_path(), Source).generic_string();
    return "";
}

struct Breach {
    std::string where;  // file:line
    std::string what;
};

std::vector<Breach> Breaches(const std::map<std::string, std::set<std::string>>& reachable, const fs::path& top) {
    static const std::regex quoted(R"re(^\s*#\s*include\s+"([^"]+)")re");
    std::vector<Breach> breaches;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(top)) {
        std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
        std::string file = fs::relative(entry.path(), Source).generic_string();
        std::string folder = fs::relative(entry.path().parent_path(), Source).generic_string();
        auto floor = reachable.find(folder);
        std::ifstream in(entry.path());
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            std::smatch match;
            if (!std::regex_search(line, match, quoted)) continue;
            std::string where = file + ":" + std::to_string(number);
            if (floor == reachable.end()) {
                breaches.push_back({where, "the folder " + folder + " is on no floor of the map"});
                break;
            }
            std::string target = IncludedFolder(entry.path(), match[1]);
            if (target.empty()) {
                breaches.push_back({where, "\"" + match[1].str() + "\" is no file of the tree"});
            } else if (target != folder && floor->second.count(target) == 0) {
                std::string allowed;
                for (const std::string& below : floor->second) allowed += (allowed.empty() ? "" : ", ") + below;
                breaches.push_back({where, "includes " + target + "/, which is not below " + folder +
                                               " (it may include " + (allowed.empty() ? "nothing else" : allowed) + ")"});
            }
        }
    }
    return breaches;
}

TEST(IncludeFloors, EveryIncludePointsDownTheFloors) {
    auto reachable = Reachable();
    int files = 0;
    for (const char* top : {"src", "tools", "web/server", "web/bench"}) {
        ASSERT_TRUE(fs::is_directory(Source / top)) << top;
        for (const Breach& breach : Breaches(reachable, Source / top)) ADD_FAILURE() << breach.where << ": " << breach.what;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(Source / top)) files += entry.is_regular_file();
    }
    EXPECT_GT(files, 100) << "the source tree was not found at " << Source;
}

// The map itself is a stack: no floor stands, through the floors beneath it, on itself.
TEST(IncludeFloors, TheMapHasNoLoop) {
    for (const auto& [folder, below] : Reachable()) EXPECT_EQ(below.count(folder), 0u) << folder;
    for (const Floor& floor : Floors) EXPECT_TRUE(fs::is_directory(Source / floor.folder)) << floor.folder;
}

}  // namespace
