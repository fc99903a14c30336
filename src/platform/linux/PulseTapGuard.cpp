#include "platform/linux/PulseTapGuard.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace kelvane::platform {
namespace {

using namespace std::chrono_literals;

// How long a guard told to stop may take before it is killed. It only waits
// on its socket, so it exits at once unless the machine is badly loaded.
constexpr auto kStopBound = 1s;

// A close-on-exec duplicate of `fd` at 3 or above, so that neither end can
// sit on a standard stream, where the spawn's dup2 would be a no-op that
// leaves close-on-exec set. Closes `fd`.
int aboveStandardStreams(int fd) {
    if (fd >= 3) return fd;
    const int moved = fcntl(fd, F_DUPFD_CLOEXEC, 3);
    close(fd);
    return moved;
}

}  // namespace

std::string pulseTapGuardBesideExecutable() {
    std::error_code error;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    return (executable.parent_path() / kPulseTapGuardProgramName).string();
}

PulseTapGuard::PulseTapGuard(std::string program, std::uint32_t ownerProcessID)
    : program_(std::move(program)), ownerProcessID_(ownerProcessID) {}

PulseTapGuard::~PulseTapGuard() { stop(); }

bool PulseTapGuard::ensureRunning() {
    if (pid_ > 0) {
        int status = 0;
        const pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done == 0) return true;
        forget();  // it died (or was reaped by someone else): start another
    }
    if (program_.empty()) return false;

    int ends[2] = {-1, -1};
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return false;
    const int ours = aboveStandardStreams(ends[0]);
    const int theirs = aboveStandardStreams(ends[1]);
    if (ours < 0 || theirs < 0) {
        if (ours >= 0) close(ours);
        if (theirs >= 0) close(theirs);
        return false;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The guard's standard input is its end; ours is close-on-exec, so
    // neither the guard nor anything else we start holds it open.
    posix_spawn_file_actions_adddup2(&actions, theirs, STDIN_FILENO);
    // It has nothing to say there, and must not hold open a pipe someone
    // reads our output from; failures still go to our stderr.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    // A process group of its own: a terminal's Ctrl-C that ends us must not
    // end the guard too.
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(
        &attributes, static_cast<short>(POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP));

    const std::string owner = std::to_string(ownerProcessID_);
    std::vector<char*> argv = {const_cast<char*>(program_.c_str()), const_cast<char*>(owner.c_str()), nullptr};
    pid_t pid = -1;
    const int error = posix_spawn(&pid, program_.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    close(theirs);
    if (error != 0) {
        close(ours);
        return false;
    }
    pid_ = pid;
    socket_ = ours;
    return true;
}

void PulseTapGuard::stop() {
    if (pid_ <= 0) return;
    const char quit = 'q';
    // Dropped: a guard that is already gone needs no word. MSG_NOSIGNAL: no SIGPIPE for us then.
    (void)send(socket_, &quit, 1, MSG_NOSIGNAL);
    close(socket_);
    socket_ = -1;

    const auto deadline = std::chrono::steady_clock::now() + kStopBound;
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done == pid_ || (done < 0 && errno != EINTR)) break;  // exited, or not ours to wait for
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
            break;
        }
        std::this_thread::sleep_for(1ms);
    }
    pid_ = -1;
}

void PulseTapGuard::handOver() {
    if (pid_ <= 0) return;
    const char drain = 'd';
    (void)send(socket_, &drain, 1, MSG_NOSIGNAL);  // dropped: a dead guard leaves the taps to the sweep
    forget();
}

void PulseTapGuard::forget() {
    if (socket_ >= 0) close(socket_);
    socket_ = -1;
    pid_ = -1;
}

}  // namespace kelvane::platform
