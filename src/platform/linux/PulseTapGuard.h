#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

namespace kelvane::platform {

// The name of the guard program, installed beside the application's.
inline constexpr const char* kPulseTapGuardProgramName = "kelvane-tap-guard";

// The guard program beside the running executable ("" when that cannot be read).
std::string pulseTapGuardBesideExecutable();

// A child process that drains our tap sinks if we die while they exist.
//
// The server keeps a module when the client that loaded it goes, so a crash
// (or SIGKILL, or the OOM killer) would leave the user's streams on a silent
// tap sink until the next start's sweep. The guard holds one end of a socket
// pair whose other end only we hold. When it reads 'q' we stopped it on
// purpose; when it reads 'd', or end of file and we are no longer its parent,
// we are gone: it connects to the same server (it has our environment) and
// drains the taps whose owner property names our process.
//
// Main thread only. Starting is best effort: without the program (or when
// spawning fails) taps work unguarded, and the start-up sweep remains.
class PulseTapGuard {
public:
    PulseTapGuard(std::string program, std::uint32_t ownerProcessID);
    ~PulseTapGuard();
    PulseTapGuard(const PulseTapGuard&) = delete;
    PulseTapGuard& operator=(const PulseTapGuard&) = delete;

    // Starts the guard unless it runs; starts another if it died. Answers
    // whether one runs.
    bool ensureRunning();
    // Tells the guard to exit without draining, and waits (bounded) until it has.
    void stop();
    // Tells the guard that taps are left whose drain failed: it drains them
    // once we have exited, waiting for the server as long as it must. Does
    // not wait for it.
    void handOver();
    // The guard's process ID, -1 when none runs.
    pid_t processID() const { return pid_; }

private:
    void forget();

    std::string program_;
    std::uint32_t ownerProcessID_;
    pid_t pid_ = -1;
    int socket_ = -1;  // our end
};

}  // namespace kelvane::platform
