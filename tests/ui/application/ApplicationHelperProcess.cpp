// The test binary doubles as a program that runs the application object:
// run with KELVANE_TEST_APPLICATION_LOG=<file>, it starts QtApplication
// before main, writes "launched", "will-terminate" and "exit <status>" to the
// file as they happen and exits with run()'s status. With
// KELVANE_TEST_APPLICATION_TERMINATE set it terminates itself once launched;
// with KELVANE_TEST_APPLICATION_WINDOW it shows and closes a window first and
// writes "still running" once the close has had time to end the program.

#include "platform/qt/QtApplication.h"

#include <QTimer>
#include <QWidget>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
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
        const bool closeAWindow = std::getenv("KELVANE_TEST_APPLICATION_WINDOW") != nullptr;
        int status = -1;
        {
            static int argc = 1;
            static char name[] = "kelvane-test-application";
            static char* argv[] = {name, nullptr};
            platform::QtApplication application(argc, argv);
            std::unique_ptr<QWidget> window;
            application.setLaunchFinishedHandler([&] {
                if (closeAWindow) {
                    window = std::make_unique<QWidget>();
                    window->show();
                    window->close();
                    note(log, "window closed");
                    QTimer::singleShot(200, [&] { note(log, "still running"); });
                }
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

}  // namespace
}  // namespace kelvane::testing
