// kelvane-tap-guard OWNER-PID
//
// Started by the audio layer when it makes its first tap (PulseTapGuard.h),
// with one end of a socket pair as standard input. 'q' on it means the owner
// stops us on purpose: exit. 'd' means the owner is exiting with taps whose
// drain failed (a stalled server). End of file means the owner's end was
// closed by the kernel. After 'd' or end of file, once the owner is no longer
// our parent it is gone, and its tap sinks are drained on the same server
// (our environment is the owner's), trying again while the server does not
// answer. An owner that merely closed its end but still runs keeps its taps.
// We play and record nothing, so no tap ever takes a stream of ours.

#include <pulse/error.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/linux/PulseAudioConnection.h"
#include "platform/linux/PulseAudioLeftovers.h"
#include "platform/linux/PulseSinkInputRecord.h"

namespace {

using namespace std::chrono_literals;
using kelvane::platform::PulseAudioConnection;

// The kernel closes a dying process's files before it hands its children to
// another parent; this bounds the wait for the second step. An owner that
// said it is exiting may still be tearing down.
constexpr auto kOrphanBound = 2s;
constexpr auto kExitBound = 30s;
// A server that does not answer is asked again for this long: a stall ends,
// and a server that went away took the taps with it.
constexpr auto kDrainBound = 120s;
constexpr auto kDrainPause = 200ms;

enum class Word { quit, drain, ownerEnded };

Word awaitOwner() {
    for (;;) {
        char byte = 0;
        const ssize_t count = read(STDIN_FILENO, &byte, 1);
        if (count > 0) return byte == 'd' ? Word::drain : Word::quit;
        if (count < 0 && errno == EINTR) continue;
        return Word::ownerEnded;
    }
}

bool ownerIsGone(pid_t owner, std::chrono::steady_clock::duration bound) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (getppid() == owner) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const auto owner = argc == 2 ? kelvane::platform::pulseProcessIDFromText(argv[1]) : std::nullopt;
    if (!owner || *owner == 0) {
        std::fprintf(stderr, "usage: kelvane-tap-guard OWNER-PID (started by Kelvane)\n");
        return 2;
    }
    // Whatever else the owner left open stays the owner's business.
    closefrom(3);
    // Signals meant for the owner's terminal are not for us.
    signal(SIGINT, SIG_IGN);
    signal(SIGHUP, SIG_IGN);
    signal(SIGPIPE, SIG_IGN);

    const auto ownerPID = static_cast<pid_t>(*owner);
    // An owner that died before we ran is no longer our parent already.
    Word word = Word::ownerEnded;
    if (getppid() == ownerPID) word = awaitOwner();
    if (word == Word::quit) return 0;
    if (!ownerIsGone(ownerPID, word == Word::drain ? std::chrono::steady_clock::duration(kExitBound)
                                                   : std::chrono::steady_clock::duration(kOrphanBound))) {
        return 0;
    }

    PulseAudioConnection connection("Kelvane Tap Guard", PulseAudioConnection::Timing{2s, 2s, 0ms});
    const auto deadline = std::chrono::steady_clock::now() + kDrainBound;
    for (;;) {
        unsigned drained = 0;
        const int error = kelvane::platform::pulseDrainTapsOwnedBy(connection, *owner, drained);
        // No server: its taps went with it.
        if (error == 0 || error == PA_ERR_CONNECTIONREFUSED) return 0;
        if (std::chrono::steady_clock::now() >= deadline) {
            std::fprintf(stderr, "kelvane-tap-guard: draining the taps of process %u failed: %s\n", *owner,
                         pa_strerror(error));
            return 1;
        }
        std::this_thread::sleep_for(kDrainPause);
    }
}
