/*
 * Carries termination signals from a signal handler into Qt's event loop. The constructor
 * publishes the write end of a socket pair before it installs the handlers; the handler sends the
 * signal number as one byte, and the socket notifier wakes drain, which emits it. The destructor
 * puts the earlier handlers back before it closes the descriptors.
 */
#include "platform/qt/QuitSignalNotifier.h"

#include <QSocketNotifier>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kelvane::platform {
namespace {

constexpr std::array<int, 3> kQuitSignals{SIGTERM, SIGINT, SIGHUP};

// The handler's only state: the pipe's write end.
std::atomic<int> signalPipe{-1};
std::array<struct sigaction, kQuitSignals.size()> previousActions{};

// Async-signal-safe: one write, errno kept.
extern "C" void writeSignalByte(int signalNumber) {
    // The interrupted code may sit between a failed call and its look at errno, which write could
    // overwrite.
    const int saved = errno;
    const int fd = signalPipe.load(std::memory_order_relaxed);
    if (fd >= 0) {
        const auto byte = static_cast<unsigned char>(signalNumber);
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = saved;
}

}  // namespace

QuitSignalNotifier::QuitSignalNotifier(QObject* parent) : QObject(parent) {
    int fds[2] = {-1, -1};
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds) != 0) return;
    int expected = -1;
    // Only one instance can swap -1 for its descriptor. A later one closes its own pair and stays
    // uninstalled, so its destructor leaves the handlers alone.
    if (!signalPipe.compare_exchange_strong(expected, fds[1])) {
        ::close(fds[0]);
        ::close(fds[1]);
        return;
    }
    readEnd_ = fds[0];
    writeEnd_ = fds[1];
    notifier_ = std::make_unique<QSocketNotifier>(readEnd_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &QuitSignalNotifier::drain);
    for (std::size_t index = 0; index < kQuitSignals.size(); ++index) {
        struct sigaction action {};
        action.sa_handler = writeSignalByte;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(kQuitSignals[index], &action, &previousActions[index]);
    }
    installed_ = true;
}

QuitSignalNotifier::~QuitSignalNotifier() {
    if (!installed_) return;
    for (std::size_t index = 0; index < kQuitSignals.size(); ++index) {
        ::sigaction(kQuitSignals[index], &previousActions[index], nullptr);
    }
    signalPipe.store(-1);
    notifier_.reset();
    ::close(readEnd_);
    ::close(writeEnd_);
}

void QuitSignalNotifier::drain() {
    unsigned char bytes[16];
    // One wake-up may cover several signals: bytes 2 and 15 give two emissions, in that order. The
    // socket is non-blocking, so the read that finds it empty returns -1 and ends the loop.
    for (;;) {
        const ssize_t count = ::read(readEnd_, bytes, sizeof bytes);
        if (count <= 0) break;
        for (ssize_t index = 0; index < count; ++index) emit quitRequested(bytes[index]);
    }
}

}  // namespace kelvane::platform
