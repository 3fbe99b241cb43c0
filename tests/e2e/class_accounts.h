#pragma once
// Other accounts for the tests of a shared class directory, which need root: accounts and a
// group made with useradd/groupadd for the test and removed after it, or bare numeric ids for
// setpriv where no name is needed; a command run to its end; a process that holds a read lock.
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "temp_directory.h"

// Runs the command (looked up in PATH) with its output thrown away; its exit code, or -1.
inline int RunCommand(const std::vector<std::string>& words) {
    pid_t child = fork();
    if (child == 0) {
        int null = open("/dev/null", O_RDWR);
        dup2(null, 1);
        dup2(null, 2);
        std::vector<char*> argv;
        for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs the command through sh with its standard output into the file (its errors thrown away, as
// RunCommand does); its exit code in status and the file's content, what the command printed.
inline std::string CommandOutput(const std::vector<std::string>& words, const std::string& file, int& status) {
    std::vector<std::string> shell = {"sh", "-c", "out=$1; shift; \"$0\" \"$@\" > \"$out\"", words[0], file};
    shell.insert(shell.end(), words.begin() + 1, words.end());
    status = RunCommand(shell);
    return ReadFileBytes(file);
}

// useradd and groupadd lock /etc/passwd; tests running at once may find it busy for a moment.
inline bool RunAccountCommand(const std::vector<std::string>& words) {
    for (int attempt = 0; attempt < 40; ++attempt) {
        if (RunCommand(words) == 0) return true;
        usleep(250 * 1000);
    }
    return false;
}

// A group and its accounts for one test, named after the test process so that tests running
// at once do not meet; everything made is removed at the end.
class TestAccounts {
public:
    TestAccounts() : suffix_(std::to_string(getpid())) {}
    ~TestAccounts() {
        for (const std::string& user : users_) RunAccountCommand({"userdel", user});
        for (const std::string& group : groups_) RunAccountCommand({"groupdel", group});
    }
    TestAccounts(const TestAccounts&) = delete;
    TestAccounts& operator=(const TestAccounts&) = delete;

    // Makes the group; its name, or "" when it could not be made.
    std::string AddGroup(const std::string& stem) {
        std::string name = stem + suffix_;
        if (!RunAccountCommand({"groupadd", name})) return "";
        groups_.push_back(name);
        return name;
    }
    // Makes an account with a group of its own, a member of the class group when one is given,
    // without a home or a shell; its name, or "".
    std::string AddUser(const std::string& stem, const std::string& classGroup) {
        std::string name = stem + suffix_;
        std::vector<std::string> words = {"useradd", "-M", "-U", "-s", "/usr/sbin/nologin"};
        if (!classGroup.empty()) words.insert(words.end(), {"-G", classGroup});
        words.push_back(name);
        if (!RunAccountCommand(words)) return "";
        users_.push_back(name);
        // Its own group goes with it.
        return name;
    }

private:
    std::string suffix_;
    std::vector<std::string> users_, groups_;
};

// The command line that runs the program as the account, with its groups.
inline std::vector<std::string> AsAccount(const std::string& user, const std::vector<std::string>& command) {
    std::vector<std::string> words = {"setpriv", "--reuid=" + user, "--regid=" + user, "--init-groups", "--"};
    words.insert(words.end(), command.begin(), command.end());
    return words;
}

// The same for bare ids that no account has: one group, no others.
inline std::vector<std::string> AsIds(uid_t user, gid_t group, const std::vector<std::string>& command) {
    std::vector<std::string> words = {"setpriv", "--reuid=" + std::to_string(user), "--regid=" + std::to_string(group),
                                      "--groups=" + std::to_string(group), "--"};
    words.insert(words.end(), command.begin(), command.end());
    return words;
}

// Another process, as the ids given, holding a read lock on the file until it is destroyed:
// what anyone who may read the score log can do.
class ReadLockHolder {
public:
    ReadLockHolder(const std::string& path, uid_t user, gid_t group) {
        int ready[2];
        // Close-on-exec, so that the program under test holds no end of them.
        if (pipe2(ready, O_CLOEXEC) != 0 || pipe2(release_, O_CLOEXEC) != 0) return;
        child_ = fork();
        if (child_ == 0) {
            close(ready[0]);
            close(release_[1]);  // so that the parent's close is seen as the end of the pipe
            char answer = 'F';
            if (setgroups(1, &group) == 0 && setgid(group) == 0 && setuid(user) == 0) {
                int handle = open(path.c_str(), O_RDONLY);
                struct flock shared {};
                shared.l_type = F_RDLCK;
                shared.l_whence = SEEK_SET;
                if (handle >= 0 && fcntl(handle, F_SETLK, &shared) == 0) answer = 'L';
            }
            (void)!write(ready[1], &answer, 1);
            char go = 0;
            (void)!read(release_[0], &go, 1);
            _exit(0);
        }
        close(ready[1]);
        char answer = 0;
        locked_ = read(ready[0], &answer, 1) == 1 && answer == 'L';
        close(ready[0]);
    }
    ~ReadLockHolder() {
        if (child_ > 0) {
            close(release_[1]);
            waitpid(child_, nullptr, 0);
            close(release_[0]);
        }
    }
    ReadLockHolder(const ReadLockHolder&) = delete;
    ReadLockHolder& operator=(const ReadLockHolder&) = delete;
    bool Locked() const { return locked_; }

private:
    pid_t child_ = -1;
    int release_[2] = {-1, -1};
    bool locked_ = false;
};
