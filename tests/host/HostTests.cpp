// Runs the built host program the way a person would and checks what it says.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/engine/LoopbackHttpServer.h"
#include "tests/support/Emulator.h"
#include "tests/support/EngineFixture.h"

// Each test starts the built host as a child process through the fixture's host() call and judges
// it from outside, by its exit status and by what it wrote to standard output and standard error.
// The fixture gives the test a temporary folder that holds the two captured streams, the event
// script and sometimes the data folder. Scripts have to be written before the run that names them.
// Runs within a test go one after another and reuse the same capture files, so each result is
// copied into a HostRun before the next begins. The child inherits this process's environment
// through environ.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// A status of -1 means the process could not be started; a run that ended gives 0 to 255 here, so
// the two cannot be confused.
struct HostRun {
    int status = -1;
    std::string out, err;
};

// A file that cannot be opened reads as an empty string, so a missing capture shows up as a failed
// text check and not as an error here.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class HostTest : public ::testing::Test {
protected:
    void SetUp() override { dir_ = fmtest::makeTempDir(); }
    void TearDown() override { fs::remove_all(dir_); }

    // Starts the host with these arguments and, besides this process's
    // environment, the variables given ("NAME=value"); -1 when it cannot.
    pid_t start(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
        std::vector<std::string> all = fmtest::emulatorWords();
        all.push_back(FM_HOST_BIN);
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : all) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
        for (char** e = environ; *e; ++e) envp.push_back(*e);
        envp.push_back(nullptr);
        std::string outPath = dir_ + "/stdout", errPath = dir_ + "/stderr";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t pid;
        int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) {
            ADD_FAILURE() << "cannot start " << argv[0];
            return -1;
        }
        return pid;
    }

    HostRun finish(pid_t pid) {
        HostRun r;
        if (pid < 0) return r;
        int ws = 0;
        waitpid(pid, &ws, 0);
        r.status = WIFEXITED(ws) ? WEXITSTATUS(ws) : 128 + WTERMSIG(ws);
        r.out = readAll(dir_ + "/stdout");
        r.err = readAll(dir_ + "/stderr");
        return r;
    }

    HostRun host(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
        return finish(start(args, env));
    }

    // The unnamed stream is destroyed at the end of its statement, which flushes and closes the
    // file before a host can read it. The tests look for the name script.txt in the messages, and
    // a second call replaces the first script.
    std::string writeScript(const std::string& text) {
        std::string path = dir_ + "/script.txt";
        std::ofstream(path) << text;
        return path;
    }

    std::string dir_;
};

TEST_F(HostTest, AScriptedRunStepsThroughAndDumpsTheScene) {
    std::string script = writeScript(
        "# a tap, a drag and the back key\n"
        "0.10 began 360 640\n"
        "0.15 moved 380 600 # comment after an event\n"
        "0.20 ended 380 600\n"
        "0.25 key back\n"
        "0.30 jumped 1 2\n"
        "soon began 1 2\n"
        "0.35 began 1\n"
        "0.40 key\n"
        "9.00 began 1 2\n"
        "0.45 background\n"
        "0.46 foreground\n");
    std::string data = dir_ + "/data";
    HostRun r = host({"--time", "0.5", "--script", script, "--dump", "--seed", "7", "--clock",
                      "1790000000000", "--data", data, "--frame=1080x1920"});
    ASSERT_EQ(r.status, 0) << r.err;

    // Every bad line is named with its number, and only those.
    for (int line : {6, 7, 8, 9, 10})
        EXPECT_NE(r.err.find("script.txt:" + std::to_string(line) + ":"), std::string::npos) << line;
    for (int line : {1, 2, 3, 4, 5, 11, 12})
        EXPECT_EQ(r.err.find("script.txt:" + std::to_string(line) + ":"), std::string::npos) << line;

    // The seed first, then the dump: the running scene unindented, then its children, every line
    // with the node's fields.
    std::vector<std::string> lines;
    std::istringstream dump(r.out);
    for (std::string line; std::getline(dump, line);) lines.push_back(line);
    // One line for the seed and at least one for the scene, so that lines[0] still exists after
    // the seed line is erased.
    ASSERT_GE(lines.size(), 2u) << r.err;
    EXPECT_EQ(lines[0], "seed 7");
    lines.erase(lines.begin());
    EXPECT_NE(lines[0][0], ' ');
    for (auto& line : lines)
        for (const char* field : {" tag=", " name=\"", " pos=(", " z=", " visible="})
            EXPECT_NE(line.find(field), std::string::npos) << line;
    // A folder given by the caller is the caller's: it stays.
    EXPECT_TRUE(fs::is_directory(data));
}

TEST_F(HostTest, ScriptLinesOfOddBlanksHugeTimesAndNulBytes) {
    using namespace std::string_literals;
    struct Line {
        std::string text;
        bool refused;
    };
    // The order counts, since the entry at index i becomes script line i + 1. The s suffix keeps
    // the text behind a NUL; a plain literal would be cut there and test a different line.
    const std::vector<Line> lines = {
        {"\v", false},                   // blank lines of other blanks
        {"\f \v\t", false},              //
        {"1e300 began 1 2", true},       // past the run's end, and past any frame
        {"1.6e17 moved 1 2", true},      //
        {"-0.5 began 1 2", true},        // before the start
        {"0.1\0junk began 1 2"s, true},  // a NUL byte inside a word
        {"0.1 began 1\0x 2"s, true},     //
        {"0.1 began 10 10 3\0"s, true},  //
        {"0.2 ended 10 10 3", false},
    };
    std::string text;
    for (const Line& l : lines) text += l.text + "\n";
    std::string script = writeScript(text);
    HostRun r = host({"--time", "0.5", "--script", script});
    ASSERT_EQ(r.status, 0) << r.err;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string where = "script.txt:" + std::to_string(i + 1) + ":";
        // One comparison covers both directions: a refused line has to be named, and an accepted
        // one must not be.
        EXPECT_EQ(r.err.find(where) != std::string::npos, lines[i].refused) << where << "\n" << r.err;
    }
}

// However the run ends, its own folder goes: at the end, on a failure, or on a signal to stop
// (which ends the run at the next frame, and the host with that signal).
TEST_F(HostTest, ItsOwnTemporaryFolderIsRemovedOnEveryWayOut) {
    const std::string tmp = dir_ + "/tmp";
    const std::vector<std::string> env = {"TMPDIR=" + tmp};
    auto leftOver = [&] {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(tmp)) names.push_back(e.path().filename().string());
        return names;
    };
    const struct {
        std::vector<std::string> args;
        int status;
    } runs[] = {
        {{"--time", "0.1"}, 0},
        {{"--lib", dir_ + "/libnothing.so"}, 1},
        {{"--java", "--jar", dir_ + "/nothing.jar"}, 1},
        {{"--play", "1100", "--assets", dir_}, 1},
    };
    for (const auto& f : runs) {
        SCOPED_TRACE(f.args[1]);
        fs::create_directories(tmp);
        EXPECT_EQ(host(f.args, env).status, f.status);
        EXPECT_EQ(leftOver(), std::vector<std::string>{});
    }
    for (int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig);
        const pid_t pid = start({"--levels", "100", "--seed", "1"}, env);
        // Stopped once the game runs on its folder.
        for (int i = 0; i < 3000 && leftOver().empty(); ++i) usleep(1000);
        ASSERT_EQ(leftOver().size(), 1u);
        usleep(200000);
        kill(pid, sig);
        EXPECT_EQ(finish(pid).status, 128 + sig);
        EXPECT_EQ(leftOver(), std::vector<std::string>{});
    }
}

// One host per data folder: with the folder's lock held, as a running host
// holds it, another stops at once and touches nothing there.
TEST_F(HostTest, ASecondHostOnALockedFolderExitsWithOneAndNamesIt) {
    const std::string data = dir_ + "/data";
    fs::create_directories(data);
    const int fd = open((data + "/.host.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
    HostRun second = host({"--data", data, "--time", "0.1"});
    close(fd);
    EXPECT_EQ(second.status, 1);
    EXPECT_EQ(second.out, "");
    EXPECT_EQ(second.err, "host: the data folder " + data + " is in use by another host\n");
    EXPECT_FALSE(fs::exists(data + "/UserDefault.xml"));
    // Free again, it takes the next host.
    HostRun next = host({"--data", data, "--time", "0.1"});
    EXPECT_EQ(next.status, 0) << next.err;
    EXPECT_TRUE(fs::exists(data + "/UserDefault.xml"));
}

// A data folder the host may not write into (read-only to it; the root user
// runs it as "nobody", whom the folder's mode binds): the game plays on, the
// first failed save says so once, the last line says the progress was not
// saved, and the exit status is the outcome's.
TEST_F(HostTest, AnUnwritableDataFolderSaysSoOnceAndInTheLastLine) {
    const std::string data = dir_ + "/data";
    fs::create_directories(data);
    ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);
    ASSERT_EQ(chmod(data.c_str(), 0555), 0);
    std::vector<std::string> args = fmtest::emulatorWords();
    args.push_back(FM_HOST_BIN);
    args.insert(args.end(), {"--data", data, "--levels", "1", "--clock", "1790000000000", "--seed", "5"});
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const std::string outPath = dir_ + "/stdout", errPath = dir_ + "/stderr";
    const bool root = geteuid() == 0;
    const pid_t pid = fork();
    if (pid == 0) {
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(126);
        if (root && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(126);
        // A build in a folder only its owner may enter (mktemp -d) is out of
        // that user's reach.
        if (root && access(FM_HOST_BIN, X_OK) != 0) _exit(125);
        execv(argv[0], argv.data());
        _exit(127);
    }
    const HostRun r = finish(pid);
    chmod(data.c_str(), 0755);
    if (r.status == 125) GTEST_SKIP() << "user 65534 cannot reach " << FM_HOST_BIN << " to run it";
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("flow: 1 level played, ended on the map"), std::string::npos) << r.out;
    std::vector<std::string> about;
    std::istringstream err(r.err);
    for (std::string line; std::getline(err, line);)
        if (line.find(data) != std::string::npos) about.push_back(line);
    ASSERT_EQ(about.size(), 2u) << r.err;
    EXPECT_NE(about[0].find("cannot write " + data + "/"), std::string::npos) << about[0];
    EXPECT_EQ(about[1], "host: progress was not saved in " + data + " (see above)");
    EXPECT_EQ(r.err.substr(r.err.rfind('\n', r.err.size() - 2) + 1), about[1] + "\n");
    EXPECT_TRUE(fs::is_empty(data));
}

TEST_F(HostTest, TheLogHoldsWarningsUnlessVerboseAndTheSeedLineRepeatsARun) {
    // The clock is fixed so that the two runs can differ by nothing but the options added to the
    // second.
    const std::vector<std::string> play = {"--play", "1", "--clock", "1790000000000"};
    HostRun quiet = host(play);
    ASSERT_EQ(quiet.status, 0) << quiet.err;
    ASSERT_EQ(quiet.out.rfind("seed ", 0), 0u) << quiet.out;
    // Five is the length of "seed ". For a first line "seed 42" the line break is at 7, and 7 - 5
    // = 2 characters give "42".
    const std::string seed = quiet.out.substr(5, quiet.out.find('\n') - 5);
    // Trace and set-up lines stay out of the way; warnings (the app's images are not shipped) stay.
    for (const char* chatter : {"BoxRepairPart::lock", "clearBombs", "launch:", "D/main", "now Day",
                                "open file error", "host: library", "host: writable folder"})
        EXPECT_EQ(quiet.err.find(chatter), std::string::npos) << chatter;
    EXPECT_NE(quiet.err.find("FileUtils: file not found"), std::string::npos) << quiet.err;

    std::vector<std::string> again = play;
    again.insert(again.end(), {"--seed", seed, "--verbose"});
    HostRun verbose = host(again);
    ASSERT_EQ(verbose.status, 0) << verbose.err;
    // Standard output is compared whole, seed line included, so what --verbose adds has to go to
    // standard error.
    EXPECT_EQ(verbose.out, quiet.out) << "the same seed plays the same game";
    for (const char* line : {"BoxRepairPart::lock", "launch: done", "D/main: android_app_init",
                             "open file error: ", "host: writable folder "})
        EXPECT_NE(verbose.err.find(line), std::string::npos) << line;
}

TEST_F(HostTest, BadOptionsExitWithTwoAndNameTheOption) {
    // Paths the file system refuses: a name too long for it and a loop of symbolic links.
    const std::string tooLong(256, 'a');
    const std::string loop = dir_ + "/L";
    fs::create_directory_symlink("L", loop);
    struct Case {
        std::vector<std::string> args;
        std::string said;  // besides the option's name
    };
    const std::vector<Case> cases = {
        {{"--frame", "720"}, ""},
        {{"--frame", "0x100"}, ""},
        {{"--time", "-1"}, ""},
        {{"--time", "soon"}, ""},
        {{"--time", "1e9"}, "from 0 to 1000000"},
        {{"--time"}, ""},
        {{"--seed", "x"}, ""},
        {{"--seed", "-5"}, "a whole number from 0 to 18446744073709551615"},
        {{"--clock", "253402300800000"}, ""},  // year 10000
        {{"--clock", "9223372036854775807"}, ""},
        {{"--bogus"}, ""},
        {{"--dump=yes"}, ""},
        {{"--verbose=1"}, ""},
        {{"--assets", "/nowhere"}, ""},
        {{"--assets", tooLong}, "File name too long"},
        {{"--assets", loop + "/x"}, "Too many levels of symbolic links"},
        {{"--data", tooLong, "--time", "0"}, "File name too long"},
        {{"--data", loop + "/x", "--time", "0"}, "Too many levels of symbolic links"},
        {{"--data", FM_HOST_BIN}, "not a folder"},
        {{"--script", "/nowhere/script.txt"}, ""},
        {{"--script", dir_}, "a folder"},
        {{"--time-server", "ftp://127.0.0.1/"}, ""},
        {{"--time-server", "http://127.0.0.1:1/", "--time-server", "http://127.0.0.1:2/", "--time-server",
          "http://127.0.0.1:3/"},
         ""},
        {{"--levels", "0"}, ""},
        {{"--levels", "many"}, ""},
        {{"--levels", "2", "--play", "1"}, ""},
    };
    for (const Case& c : cases) {
        const auto& args = c.args;
        SCOPED_TRACE(args[0] + (args.size() > 1 ? " " + args[1].substr(0, 40) : ""));
        HostRun r = host(args);
        EXPECT_EQ(r.status, 2) << r.err;
        std::string name = args[0].substr(0, args[0].find('='));
        EXPECT_NE(r.err.find(name), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    }
    HostRun help = host({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* option : {"--frame", "--data", "--assets", "--time", "--script", "--dump", "--seed",
                               "--lib", "--verbose", "--time-server", "--levels"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
}

TEST_F(HostTest, TheLaunchAsksTheTimeServersGiven) {
    const std::string answer = "HTTP/1.1 200 OK\r\nDate: Mon, 21 Dec 2026 01:33:48 GMT\r\n\r\n";
    struct Case {
        const char* what;
        bool refusedFirst;
        const char* outcome;
    } cases[] = {{"one server", false, "network time answered"},
                 {"the second after the first fails", true, "network time answered"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new server for each case starts the connection count afresh, so the check for exactly
        // one connection holds per case.
        fmtest::LoopbackHttpServer server({{answer}});
        // While the request is out the host keeps game time to real time, so
        // a few seconds are enough however loaded the machine is.
        std::vector<std::string> args = {"--time", "10", "--verbose"};
        // The refusing address goes in first, so an answer can come only after the host has moved
        // on to the second server.
        if (c.refusedFirst)
            args.insert(args.end(), {"--time-server", fmtest::LoopbackHttpServer::refusedUrl()});
        args.insert(args.end(), {"--time-server", server.url()});
        HostRun r = host(args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.err.find(std::string("store: started, ") + c.outcome), std::string::npos) << r.err;
        EXPECT_EQ(server.connections(), 1);
    }
    // None given: no traffic, and the launch goes on without network time.
    HostRun r = host({"--time", "0.5", "--verbose"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("store: started, network time not answered"), std::string::npos) << r.err;
}

TEST_F(HostTest, AMissingLibraryExitsWithOne) {
    // The path lies in the test's own new folder, where no such library exists. Status 1 sets this
    // failure apart from the 2 of a bad option.
    HostRun r = host({"--lib", dir_ + "/libnothing.so", "--time", "0.1"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("libnothing.so"), std::string::npos) << r.err;
}

}  // namespace
