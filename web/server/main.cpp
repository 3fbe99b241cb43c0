// quillora-web: one class in the browser. Serves a page with a terminal emulator under a secret
// class address, and gives every browser that opens it its own session of the program in a
// pseudo-terminal of its own. Exit codes: 0 stopped, 1 could not start, 2 a usage error.
#include <signal.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>

#include "class_code.h"
#include "class_server.h"
#include "listen_address.h"
#include "open_file_limit.h"
#include "qr_terminal.h"
#include "teacher_desk.h"
#include "teacher_key.h"
#include "teacher_tests.h"
#include "text/printable_text.h"

#ifndef QUILLORA_VERSION
#error "the build gives the project's version as QUILLORA_VERSION"
#endif

namespace fs = std::filesystem;

namespace {

// What the server does unless the teacher says otherwise; the help names the same.
constexpr const char* DefaultListen = "127.0.0.1:8080";
constexpr int DefaultMaxSessions = 40;
// Connections not yet sessions from one address, at most: more than a browser opens for the page
// at once, a small share of the pool.
constexpr int DefaultWaitingPerAddress = 32;
constexpr double DefaultIdleMinutes = 30;
constexpr double DefaultHandshakeSeconds = 5;

// What the teacher gave on the command line, before any of it is checked against the system.
struct Options {
    std::string classDirectory, listenText = DefaultListen, programPath, webRootText, teacherKeyFile;
    int maxSessions = DefaultMaxSessions, perAddress = 0, waitingPerAddress = DefaultWaitingPerAddress;
    double idleMinutes = DefaultIdleMinutes, handshakeSeconds = DefaultHandshakeSeconds;
    bool forwardedProto = false;
};

// A number as the help writes it: the shortest text that reads back as the same number ("0.01",
// "1440"), where printf's would give 0.010000 or 1440.000000.
std::string NumberText(double number) {
    char text[32];
    auto written = std::to_chars(text, text + sizeof text, number);
    return std::string(text, written.ptr);
}

// A range of numbers whose refusal gives its ends as the help writes them (CLI11's own writes
// 0.010000 to 1440.000000).
CLI::Validator RangeOf(double lowest, double highest) {
    std::string ends = NumberText(lowest) + " to " + NumberText(highest);
    return CLI::Validator(
        [=](std::string& value) -> std::string {
            double number = 0;
            if (!CLI::detail::lexical_cast(value, number) || number < lowest || number > highest)
                return value + " is not a number from " + ends;
            return "";
        },
        "from " + ends);
}

int Fail(const std::string& text) {
    std::cerr << "quillora-web: " << text << "\n";
    return 1;
}

fs::path OwnExecutable() {
    std::error_code error;
    fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : self;
}

// Reads the command line into options; returns the exit code when the server is not to run
// (help, version, or a usage error).
std::optional<int> ParseCommandLine(int argc, char** argv, Options& options) {
    CLI::App app{"Serves one class in the browser: each student who opens the class address gets a "
                 "session of quillora of their own, in the class directory.",
                 "quillora-web"};
    app.set_version_flag("--version", std::string("quillora-web ") + QUILLORA_VERSION);
    app.add_option("--class", options.classDirectory,
                   "The class directory: its tests, and the score log QUARB.SCR (required)")
        ->required()
        ->option_text("DIRECTORY");
    app.add_option("--listen", options.listenText,
                   std::string("ADDR:PORT to listen on (default ") + DefaultListen +
                       "; 0.0.0.0:PORT for the whole network, port 0 for any free port)")
        ->option_text("ADDR:PORT");
    app.add_option("--max-sessions", options.maxSessions,
                   "At most this many sessions at once (default " + std::to_string(DefaultMaxSessions) +
                       "; fewer when the open-file limit cannot hold them, which the server then says)")
        ->check(CLI::Range(1, 10000))
        ->option_text("N");
    app.add_option("--per-address", options.perAddress,
                   "At most this many sessions from one address (default: no limit; behind a reverse "
                   "proxy every student comes from one address)")
        ->check(CLI::Range(0, 10000))
        ->option_text("N");
    app.add_option("--waiting-per-address", options.waitingPerAddress,
                   "At most this many connections that are not yet sessions from one address; past it the "
                   "longest-waiting of them is closed (default " + std::to_string(DefaultWaitingPerAddress) +
                       "; 0 for no cap)")
        ->check(CLI::Range(0, 100000))
        ->option_text("N");
    app.add_option("--idle-minutes", options.idleMinutes,
                   "End a session after this many minutes without a key (default " +
                       NumberText(DefaultIdleMinutes) + ")")
        ->check(RangeOf(0.01, 24.0 * 60))
        ->option_text("MINUTES");
    app.add_option("--handshake-seconds", options.handshakeSeconds,
                   "A connection must send its whole request within this many seconds (default " +
                       NumberText(DefaultHandshakeSeconds) + ")")
        ->check(RangeOf(0.1, 300.0))
        ->option_text("SECONDS");
    app.add_option("--program", options.programPath, "The program to run (default: quillora beside this server)")
        ->option_text("FILE");
    app.add_option("--web-root", options.webRootText,
                   "The folder of the page's files (default: found beside this server)")
        ->option_text("DIRECTORY");
    app.add_option("--teacher-key-file", options.teacherKeyFile,
                   "Also write the teacher's page address, with its key, to this file (mode 0600)")
        ->option_text("FILE");
    app.add_flag("--forwarded-proto", options.forwardedProto,
                 "Trust X-Forwarded-Proto from a reverse proxy: \"https\" there makes the teacher's cookie Secure");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        if (error.get_exit_code() == 0) return app.exit(error);  // --help or --version
        // Under the server's name like its other messages; the words given are escaped, since a
        // name the shell matched could hold a terminal's controls.
        std::cerr << "quillora-web: " << Printable(error.what()) << "; see quillora-web --help\n";
        return 2;
    }
    return std::nullopt;
}

// Checks the class directory, the program and the page's files, and fills in the settings and
// the web root found; returns an error text, empty on success.
std::string SettingsFromOptions(const Options& options, ServerSettings& settings, fs::path& webRoot) {
    std::error_code fsError;
    fs::path classPath = fs::canonical(options.classDirectory, fsError);
    if (fsError || !fs::is_directory(classPath))
        return "the class directory " + options.classDirectory + " is not a directory";

    fs::path executable = OwnExecutable();
    fs::path program =
        options.programPath.empty() ? executable.parent_path() / "quillora" : fs::absolute(options.programPath);
    if (access(program.c_str(), X_OK) != 0 || !fs::is_regular_file(program, fsError))
        return "cannot run the program " + program.string();

    settings.classDirectory = classPath.string();
    settings.program = program.lexically_normal().string();
    settings.idleLimit = std::chrono::milliseconds(static_cast<long long>(options.idleMinutes * 60 * 1000));
    settings.handshakeLimit = std::chrono::milliseconds(static_cast<long long>(options.handshakeSeconds * 1000));
    settings.maxSessions = options.maxSessions;
    settings.perAddress = options.perAddress;
    settings.waitingPerAddress = options.waitingPerAddress;
    webRoot = FindWebRoot(executable, options.webRootText);
    if (webRoot.empty()) return "cannot find the page's files; name their folder with --web-root";
    std::string loadError = LoadPageFiles(webRoot, settings.pageFiles);
    if (!loadError.empty()) return loadError;
    settings.classCode = NewClassCode();
    if (settings.classCode.empty()) return "cannot read the system's random source";
    return {};
}

// Raises the open-file limit and lowers the session cap to what it holds, saying so; returns
// an error text when not even one session fits.
std::string FitSessionsInOpenFileLimit(ServerSettings& settings) {
    OpenFileLimit limit = RaiseOpenFileLimit();
    if (!limit.error.empty())
        std::printf("The open-file limit stays at %ld: it cannot be raised (%s).\n", limit.now, limit.error.c_str());
    else if (limit.now != limit.before)
        std::printf("Open-file limit raised from %ld to %ld.\n", limit.before, limit.now);
    int fitting = SessionsThatFit(limit.now);
    if (fitting < 1) return "the open-file limit of " + std::to_string(limit.now) + " is too small for a session";
    if (fitting < settings.maxSessions) {
        std::printf("The open-file limit of %ld holds %d sessions, not %d: at most %d sessions at once. For more, "
                    "raise the hard limit (ulimit -Hn, or LimitNOFILE= for a service) to %ld.\n",
                    limit.now, fitting, settings.maxSessions, fitting, DescriptorsNeeded(settings.maxSessions));
        settings.maxSessions = fitting;
    }
    std::fflush(stdout);
    return {};
}

// The teacher's page: its own key, its script and styles, and a private working directory for
// the tool's files; returns an error text, empty on success.
std::string TeacherSettingsFromOptions(const Options& options, const ServerSettings& settings,
                                       const fs::path& webRoot, TeacherSettings& teacher) {
    teacher.key = NewTeacherKey(settings.classCode);
    if (teacher.key.empty()) return "cannot read the system's random source";
    teacher.honourForwardedProto = options.forwardedProto;
    std::string loadError = LoadTeacherFiles(webRoot, teacher.files);
    if (!loadError.empty()) return loadError;
    teacher.workDirectory = MakeWorkDirectory();
    if (teacher.workDirectory.empty()) return "cannot make a private working directory under TMPDIR";
    return {};
}

// Prints the class address, as text and as a QR code, the teacher's page, and where the class
// is; writes the teacher's page line to the key file when one is named. Returns an error text.
std::string AnnounceClass(const ServerContext& context, const TeacherDesk& teacher, const Options& options,
                          const ListenAddress& listen, unsigned short port) {
    std::string address = "http://" + AddressHostFor(listen.host) + ":" + std::to_string(port) + "/" +
                          context.settings.classCode + "/";
    std::string teacherLine = "Teacher's page: " + address + "teacher/?key=" + teacher.Key();
    if (!options.teacherKeyFile.empty()) {
        std::string keyError = WriteTeacherKeyFile(options.teacherKeyFile, teacherLine + "\n");
        if (!keyError.empty()) return "cannot write the teacher's key file " + options.teacherKeyFile + ": " + keyError;
    }
    std::printf("Class address: %s\n", address.c_str());
    std::fputs(QrCodeAsText(address).c_str(), stdout);
    std::printf("%s\n", teacherLine.c_str());
    std::printf("Class directory: %s\nStop the class with Ctrl-C.\n", context.settings.classDirectory.c_str());
    std::fflush(stdout);
    return {};
}

// Listens, serves the class until SIGINT or SIGTERM, and returns the exit code.
int ServeClass(ServerSettings settings, TeacherSettings teacherSettings, const Options& options,
               const ListenAddress& listen) {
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
    if (!listenError.empty()) return Fail("cannot listen on " + options.listenText + ": " + listenError);
    std::string announceError = AnnounceClass(context, teacher, options, listen, server.Port());
    if (!announceError.empty()) return Fail(announceError);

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

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (std::optional<int> exitCode = ParseCommandLine(argc, argv, options)) return *exitCode;
    ListenAddress listen;
    if (!ParseListenAddress(options.listenText, listen))
        return Fail("--listen takes ADDR:PORT, not \"" + options.listenText + "\"");
    ServerSettings settings;
    fs::path webRoot;
    std::string error = SettingsFromOptions(options, settings, webRoot);
    TeacherSettings teacher;
    if (error.empty()) error = TeacherSettingsFromOptions(options, settings, webRoot, teacher);
    if (error.empty()) error = FitSessionsInOpenFileLimit(settings);
    if (!error.empty()) {
        if (!teacher.workDirectory.empty()) fs::remove_all(teacher.workDirectory);
        return Fail(error);
    }
    return ServeClass(std::move(settings), std::move(teacher), options, listen);
}
