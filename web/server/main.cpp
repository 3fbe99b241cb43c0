// quillora-web: one class in the browser. Serves a page with a terminal emulator under a secret
// class address, and gives every browser that opens it its own session of the program in a
// pseudo-terminal of its own. Exit codes: 0 stopped, 1 could not start, 2 a usage error.
#include <signal.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>
#include <cstdio>
#include <filesystem>
#include <iostream>

#include "class_code.h"
#include "class_server.h"
#include "listen_address.h"
#include "qr_terminal.h"
#include "teacher_desk.h"
#include "teacher_key.h"
#include "teacher_tests.h"

#ifndef QUILLORA_VERSION
#error "the build gives the project's version as QUILLORA_VERSION"
#endif

namespace fs = std::filesystem;

namespace {

int Fail(const std::string& text) {
    std::cerr << "quillora-web: " << text << "\n";
    return 1;
}

fs::path OwnExecutable() {
    std::error_code error;
    fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : self;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Serves one class in the browser: each student who opens the class address gets a "
                 "session of quillora of their own, in the class directory.",
                 "quillora-web"};
    app.set_version_flag("--version", std::string("quillora-web ") + QUILLORA_VERSION);
    std::string classDirectory, listenText = "127.0.0.1:8080", programPath, webRootText;
    int maxSessions = 40, perAddress = 0;
    double idleMinutes = 30, handshakeSeconds = 10;
    app.add_option("--class", classDirectory, "The class directory: its tests, and the score log QUARB.SCR")
        ->required();
    app.add_option("--listen", listenText,
                   "ADDR:PORT to listen on (default 127.0.0.1:8080; 0.0.0.0:PORT for the whole network, "
                   "port 0 for any free port)");
    app.add_option("--max-sessions", maxSessions, "At most this many sessions at once (default 40)")
        ->check(CLI::Range(1, 10000));
    app.add_option("--per-address", perAddress,
                   "At most this many sessions from one address (default: no limit; behind a reverse "
                   "proxy every student comes from one address)")
        ->check(CLI::Range(0, 10000));
    app.add_option("--idle-minutes", idleMinutes, "End a session after this many minutes without a key (default 30)")
        ->check(CLI::Range(0.01, 24.0 * 60));
    app.add_option("--handshake-seconds", handshakeSeconds,
                   "A connection must send its whole request within this many seconds (default 10)")
        ->check(CLI::Range(0.1, 300.0));
    app.add_option("--program", programPath, "The program to run (default: quillora beside this server)");
    app.add_option("--web-root", webRootText, "The folder of the page's files (default: found beside this server)");
    std::string teacherKeyFile;
    bool forwardedProto = false;
    app.add_option("--teacher-key-file", teacherKeyFile,
                   "Also write the teacher's page address, with its key, to this file (mode 0600)");
    app.add_flag("--forwarded-proto", forwardedProto,
                 "Trust X-Forwarded-Proto from a reverse proxy: \"https\" there makes the teacher's cookie Secure");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return app.exit(error) == 0 ? 0 : 2;
    }

    ListenAddress listen;
    if (!ParseListenAddress(listenText, listen)) return Fail("--listen takes ADDR:PORT, not \"" + listenText + "\"");

    std::error_code fsError;
    fs::path classPath = fs::canonical(classDirectory, fsError);
    if (fsError || !fs::is_directory(classPath)) return Fail("the class directory " + classDirectory + " is not a directory");

    fs::path executable = OwnExecutable();
    fs::path program = programPath.empty() ? executable.parent_path() / "quillora" : fs::absolute(programPath);
    if (access(program.c_str(), X_OK) != 0 || !fs::is_regular_file(program, fsError))
        return Fail("cannot run the program " + program.string());

    ServerSettings settings;
    settings.classDirectory = classPath.string();
    settings.program = program.lexically_normal().string();
    settings.idleLimit = std::chrono::milliseconds(static_cast<long long>(idleMinutes * 60 * 1000));
    settings.handshakeLimit = std::chrono::milliseconds(static_cast<long long>(handshakeSeconds * 1000));
    settings.maxSessions = maxSessions;
    settings.perAddress = perAddress;
    fs::path webRoot = FindWebRoot(executable, webRootText);
    if (webRoot.empty()) return Fail("cannot find the page's files; name their folder with --web-root");
    std::string loadError = LoadPageFiles(webRoot, settings.pageFiles);
    if (!loadError.empty()) return Fail(loadError);
    settings.classCode = NewClassCode();
    if (settings.classCode.empty()) return Fail("cannot read the system's random source");
    TeacherSettings teacherSettings;
    teacherSettings.key = NewTeacherKey(settings.classCode);
    if (teacherSettings.key.empty()) return Fail("cannot read the system's random source");
    teacherSettings.honourForwardedProto = forwardedProto;
    loadError = LoadTeacherFiles(webRoot, teacherSettings.files);
    if (!loadError.empty()) return Fail(loadError);
    teacherSettings.workDirectory = MakeWorkDirectory();
    if (teacherSettings.workDirectory.empty()) return Fail("cannot make a private working directory under TMPDIR");
    struct WorkDirectoryRemoval {
        std::string path;
        ~WorkDirectoryRemoval() {
            std::error_code ignored;
            fs::remove_all(path, ignored);
        }
    } workDirectoryRemoval{teacherSettings.workDirectory};

    // A browser that goes away mid-write must cost an error code, not the server.
    signal(SIGPIPE, SIG_IGN);
    boost::asio::io_context io;
    ServerContext context(io, std::move(settings));
    ClassServer server(context);
    TeacherDesk teacher(context, std::move(teacherSettings));
    context.teacher = &teacher;
    std::string listenError = server.Listen(listen);
    if (!listenError.empty()) return Fail("cannot listen on " + listenText + ": " + listenError);

    std::string address = "http://" + AddressHostFor(listen.host) + ":" + std::to_string(server.Port()) + "/" +
                          context.settings.classCode + "/";
    std::string teacherAddress = address + "teacher/?key=" + teacher.Key();
    if (!teacherKeyFile.empty()) {
        std::string keyError = WriteTeacherKeyFile(teacherKeyFile, "Teacher's page: " + teacherAddress + "\n");
        if (!keyError.empty()) return Fail("cannot write the teacher's key file " + teacherKeyFile + ": " + keyError);
    }
    std::printf("Class address: %s\n", address.c_str());
    std::fputs(QrCodeAsText(address).c_str(), stdout);
    std::printf("Teacher's page: %s\n", teacherAddress.c_str());
    std::printf("Class directory: %s\nStop the class with Ctrl-C.\n", context.settings.classDirectory.c_str());
    std::fflush(stdout);

    boost::asio::signal_set stopSignals(io, SIGINT, SIGTERM);
    stopSignals.async_wait([&](const boost::system::error_code& error, int) {
        if (error) return;
        teacher.live.Stop();
        server.Stop();
    });
    teacher.live.Start();
    server.AcceptConnections();
    io.run();
    teacher.live.Stop();
    return 0;
}
