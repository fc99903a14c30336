// The test binary doubles as a program that runs the application object:
// run with KELVANE_TEST_APPLICATION_LOG=<file>, it starts QtApplication
// before main, writes "launched", "will-terminate" and "exit <status>" to the
// file as they happen and exits with run()'s status. With
// KELVANE_TEST_APPLICATION_TERMINATE set it terminates itself once launched.

#include "platform/qt/QtApplication.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace kelvane::testing {
namespace {

void note(const char* path, const std::string& line) {
    if (FILE* file = std::fopen(path, "a")) {
        std::fprintf(file, "%s\n", line.c_str());
        std::fclose(file);
    }
}

struct ApplicationHelper {
    ApplicationHelper() {
        const char* log = std::getenv("KELVANE_TEST_APPLICATION_LOG");
        if (log == nullptr) return;
        const bool terminateItself = std::getenv("KELVANE_TEST_APPLICATION_TERMINATE") != nullptr;
        int status = -1;
        {
            static int argc = 1;
            static char name[] = "kelvane-test-application";
            static char* argv[] = {name, nullptr};
            platform::QtApplication application(argc, argv);
            application.setLaunchFinishedHandler([&] {
                note(log, "launched");
                if (terminateItself) application.terminate();
            });
            application.setWillTerminateHandler([&] { note(log, "will-terminate"); });
            status = application.run();
        }
        note(log, "exit " + std::to_string(status));
        _exit(status);
    }
};

const ApplicationHelper helper;

} // namespace
} // namespace kelvane::testing
