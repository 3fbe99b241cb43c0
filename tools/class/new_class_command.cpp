// quillora-tool new-class: a directory that every account of one group can finish tests in, and
// whose files none of them can rename, remove or replace.
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "class/class_code_page.h"
#include "class/class_files.h"
#include "class/class_commands.h"
#include "formats/score_record.h"
#include "text/code_page.h"

namespace {

// The group by name; false with the reason.
bool FindGroup(const std::string& name, gid_t& group, std::string& error) {
    // Holds the strings that entry points to, so it must outlive their use; only the numeric id is
    // copied out.
    char buffer[16384];
    struct group entry {};
    struct group* found = nullptr;
    int failure = getgrnam_r(name.c_str(), &entry, buffer, sizeof buffer, &found);
    // getgrnam_r returns the error number itself, and an unknown name is 0 with found left null,
    // so the two cases need separate texts.
    if (failure != 0 || found == nullptr) {
        error = failure != 0 ? std::strerror(failure) : "no such group";
        return false;
    }
    group = found->gr_gid;
    return true;
}

// Quotes a path for a POSIX shell when it needs it, so the line can be typed as printed.
std::string ShellWord(const std::string& text) {
    // An empty text counts as not plain, since it would vanish from the command line without
    // quotes; it becomes ''.
    bool plain = !text.empty();
    for (char c : text)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || std::strchr("/._-+:@", c) != nullptr)) plain = false;
    if (plain) return text;
    std::string quoted = "'";
    // A quote cannot be escaped inside single quotes, so each one closes the string, adds \' and
    // opens it again: it's becomes 'it'\''s'.
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace

// The page and the group are checked before mkdir, so a mistyped one leaves nothing behind on
// disk.
int CreateClass(const std::string& directory, const std::string& groupName, std::ostream& out, std::ostream& err,
                int codePage) {
    // Stands for "no group named" until the directory's own group replaces it after fstat.
    gid_t group = gid_t(-1);
    std::string error;
    if (codePage != 0 && FindCodePage(codePage) == nullptr) {
        err << "quillora-tool: code page " << codePage << " is not one of " << ListedCodePageText << "\n";
        return 1;
    }
    if (!groupName.empty() && !FindGroup(groupName, group, error)) {
        err << groupName << ": " << error << "; make the group first (groupadd) and add the students to it\n";
        return 1;
    }
    // An existing directory is accepted, so the command can be run again on a class; open below
    // settles whether the name really is a directory. The umask may cut 0775, but fchmod sets the
    // final mode.
    if (mkdir(directory.c_str(), 0775) != 0 && errno != EEXIST) {
        err << directory << ": cannot make it: " << std::strerror(errno) << "\n";
        return 1;
    }
    // The directory itself, never a link in its place: its mode and group are changed on the
    // descriptor.
    int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        err << directory << ": " << (errno == ENOTDIR || errno == ELOOP ? "not a directory" : std::strerror(errno))
            << "\n";
        return 1;
    }
    struct stat status {};
    bool set = fstat(fd, &status) == 0;
    if (set && group == gid_t(-1)) group = status.st_gid;
    // The group goes before the mode: chmod by an ordinary user drops the setgid bit without an
    // error when the file's group is not one of the user's own. The owner argument of -1 leaves
    // the owner alone.
    if (set && status.st_gid != group) set = fchown(fd, uid_t(-1), group) == 0;
    if (set) set = fchmod(fd, ClassDirectoryMode) == 0;
    // Saved at once, because close may change errno before the message is built.
    int failure = errno;
    close(fd);
    if (!set) {
        err << directory << ": cannot give it the group " << GroupName(group) << " and mode 3775: "
            << std::strerror(failure) << "\n";
        return 1;
    }

    std::filesystem::path where(directory);
    const struct {
        const char* name;
        std::string bytes;
    } files[] = {{ScoreLogName, ""}, {JournalName, std::string(JournalHeader) + "\n"}};
    // A file that cannot be created sets this to 1 but the loop goes on, so one run reports both
    // files. One that exists already keeps it at 0, and a class lacking only the journal gains it.
    int status_ = 0;
    for (const auto& file : files) {
        std::string path = (where / file.name).string();
        int made = CreateSharedFile(path, file.bytes, group);
        if (made == EEXIST) {
            out << path << ": there already; left as it is (quillora-tool check tells whether it is sound)\n";
        } else if (made != 0) {
            err << path << ": cannot create it: " << std::strerror(made) << "\n";
            status_ = 1;
        }
    }
    // Written last, and only when both shared files are in place; page 0 means none was asked for
    // and writes nothing.
    if (status_ == 0 && codePage != 0 && !WriteClassCodePage(directory, codePage, error)) {
        err << (where / CodePageFileName).string() << ": cannot write it: " << error << "\n";
        status_ = 1;
    }
    if (status_ != 0) return status_;

    std::error_code ignored;
    // Made absolute so that the printed cd line works from any directory: "./kurs" typed in
    // /home/t is shown as /home/t/kurs.
    std::filesystem::path absolute = std::filesystem::absolute(where, ignored);
    out << directory << ": class directory for the group " << GroupName(group)
        << ", mode 3775, with the score log and the journal (0664)"
        << (codePage != 0 ? ", in " + CodePageLabel(codePage) : std::string()) << "; put the .TST tests in it\n";
    out << "Students type:\n";
    out << "  cd " << ShellWord(absolute.lexically_normal().string()) << "\n";
    out << "  quillora\n";
    return 0;
}
