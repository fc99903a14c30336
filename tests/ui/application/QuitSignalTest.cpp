/*
 * Starts this same test binary as a child process and checks how it ends: on SIGTERM, SIGINT or
 * SIGHUP, by terminating itself, or on a signal after its window has closed. ApplicationProcess
 * chooses the child's behaviour through environment variables and gives it a fresh log file, to
 * which the child appends a line per event. The tests then compare the exit status and the whole
 * log, so a missing, extra or misplaced event fails. Tests that send a signal wait for a log line
 * first, so that it can't reach a child that hasn't launched yet.
 */
#include "fixtures/Subprocess.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace kelvane::testing {
namespace {

using namespace std::chrono_literals;

std::string readAll(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Polls a file another process writes; the limit only bounds a hang.
bool waitForText(const std::filesystem::path& path, const std::string& text) {
    // A file that doesn't exist yet reads as empty text, so polling may begin before the child has
    // written anything. 2000 tries 10 ms apart give up after about 20 seconds.
    for (int attempt = 0; attempt < 2000; ++attempt) {
        if (readAll(path).find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

class ApplicationProcess {
public:
    explicit ApplicationProcess(bool terminateItself, bool closeAWindow = false) {
        log_ = std::filesystem::temp_directory_path() /
               ("kelvane-application-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++) + ".log");
        // The child opens its log for appending, so a leftover file of the same name would put old
        // lines in front of the new ones.
        std::filesystem::remove(log_);
        ::setenv("KELVANE_TEST_APPLICATION_LOG", log_.c_str(), 1);
        if (terminateItself) ::setenv("KELVANE_TEST_APPLICATION_TERMINATE", "1", 1);
        if (closeAWindow) ::setenv("KELVANE_TEST_APPLICATION_WINDOW", "1", 1);
        // The child takes its environment from this process, so the variables are set before it
        // starts and cleared straight after. Otherwise a later child would inherit, say, the
        // request to terminate itself.
        process_ = std::make_unique<BackgroundProcess>(
            std::vector<std::string>{std::filesystem::read_symlink("/proc/self/exe").string()});
        ::unsetenv("KELVANE_TEST_APPLICATION_LOG");
        ::unsetenv("KELVANE_TEST_APPLICATION_TERMINATE");
        ::unsetenv("KELVANE_TEST_APPLICATION_WINDOW");
    }
    ~ApplicationProcess() { std::filesystem::remove(log_); }

    BackgroundProcess& process() { return *process_; }
    const std::filesystem::path& log() const { return log_; }

private:
    static inline int counter_ = 0;
    std::filesystem::path log_;
    std::unique_ptr<BackgroundProcess> process_;
};

TEST(QuitSignal, EachQuitSignalEndsTheProgramThroughTheOrderlyPath) {
    for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signalNumber));
        ApplicationProcess application(false);
        ASSERT_TRUE(waitForText(application.log(), "launched\n")) << readAll(application.log());
        EXPECT_EQ(application.process().stop(signalNumber, 20s), 0);
        EXPECT_EQ(readAll(application.log()), "launched\nwill-terminate\nexit 0\n");
    }
}

TEST(QuitSignal, TerminateTakesTheSamePath) {
    ApplicationProcess application(true);
    EXPECT_EQ(application.process().wait(20s), 0);
    EXPECT_EQ(readAll(application.log()), "launched\nwill-terminate\nexit 0\n");
}

TEST(QuitSignal, ClosingTheLastWindowDoesNotQuit) {
    ApplicationProcess application(false, true);
    // "still running" comes from a 200 ms timer started after the close, so seeing it shows that
    // the child outlived its last window.
    ASSERT_TRUE(waitForText(application.log(), "still running\n")) << readAll(application.log());
    EXPECT_EQ(application.process().stop(SIGTERM, 20s), 0);
    EXPECT_EQ(readAll(application.log()), "window closed\nlaunched\nstill running\nwill-terminate\nexit 0\n");
}

}  // namespace
}  // namespace kelvane::testing
