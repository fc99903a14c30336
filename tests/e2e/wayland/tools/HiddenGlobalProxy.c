// A Wayland display in front of the real one that hides one global, so that a
// client sees a compositor without that protocol. Usage: <socket name> <interface>.
// Each client gets its own connection to the real display; requests pass as
// they come, events pass whole, but a registry's announcement of the hidden
// interface is dropped. File descriptors travel with the bytes they came with.
#define _GNU_SOURCE
#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

// A Wayland message gives its size in 16 bits, so the longest, 65535 bytes, fits in `bufferSize`,
// 65536. relay leaves less than one message behind, so receive has room for more; with none,
// recvmsg would return 0 and look like a closed peer.
enum { maxFds = 28, bufferSize = 1 << 16, maxRegistries = 64 };

// Bytes and descriptors of one direction not yet passed on. Between calls `data` starts at a
// message header, and `fds` belong to this process until sendWith has sent and closed them.
struct Stream {
    unsigned char data[bufferSize];
    size_t length;
    int fds[maxFds];
    int fdCount;
};

static const char* hidden;
// Ids of the registries this client has asked for. main forks for each client, so every child
// fills its own copy and the ids of two clients don't mix.
static uint32_t registries[maxRegistries];
static int registryCount;

static int socketAt(const char* path, int listening) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    struct sockaddr_un address = {.sun_family = AF_UNIX};
    snprintf(address.sun_path, sizeof address.sun_path, "%s", path);
    int result = listening ? bind(fd, (struct sockaddr*)&address, sizeof address)
                           : connect(fd, (struct sockaddr*)&address, sizeof address);
    if (result < 0 || (listening && listen(fd, 8) < 0)) {
        close(fd);
        return -1;
    }
    return fd;
}

// Reads what is there, with its descriptors, onto the end of `stream`.
static int receive(int fd, struct Stream* stream) {
    char control[CMSG_SPACE(sizeof(int) * maxFds)];
    struct iovec part = {stream->data + stream->length, bufferSize - stream->length};
    struct msghdr message = {
        .msg_iov = &part, .msg_iovlen = 1, .msg_control = control, .msg_controllen = sizeof control};
    ssize_t got = recvmsg(fd, &message, MSG_CMSG_CLOEXEC);
    if (got <= 0) return -1;
    for (struct cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c)) {
        if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS) continue;
        int count = (int)((c->cmsg_len - CMSG_LEN(0)) / sizeof(int));
        for (int i = 0; i < count && stream->fdCount < maxFds; ++i) {
            memcpy(&stream->fds[stream->fdCount++], CMSG_DATA(c) + i * sizeof(int), sizeof(int));
        }
    }
    stream->length += (size_t)got;
    return 0;
}

// Sends `length` bytes and every descriptor still waiting.
static int sendWith(int fd, struct Stream* stream, const unsigned char* bytes, size_t length) {
    char control[CMSG_SPACE(sizeof(int) * maxFds)];
    struct iovec part = {(void*)bytes, length};
    struct msghdr message = {.msg_iov = &part, .msg_iovlen = 1};
    if (stream->fdCount > 0) {
        message.msg_control = control;
        message.msg_controllen = CMSG_SPACE(sizeof(int) * (size_t)stream->fdCount);
        struct cmsghdr* c = CMSG_FIRSTHDR(&message);
        c->cmsg_level = SOL_SOCKET;
        c->cmsg_type = SCM_RIGHTS;
        c->cmsg_len = CMSG_LEN(sizeof(int) * (size_t)stream->fdCount);
        memcpy(CMSG_DATA(c), stream->fds, sizeof(int) * (size_t)stream->fdCount);
    }
    while (length > 0) {
        ssize_t sent = sendmsg(fd, &message, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return -1;
        // The descriptors went out with the first bytes, so our copies can be closed. The control
        // data is cleared so that the rest of a short send does not carry them again: of 100 bytes
        // with 60 sent, the next round sends 40 and no descriptors.
        for (int i = 0; i < stream->fdCount; ++i) close(stream->fds[i]);
        stream->fdCount = 0;
        message.msg_control = NULL;
        message.msg_controllen = 0;
        part.iov_base = (unsigned char*)part.iov_base + sent;
        part.iov_len -= (size_t)sent;
        length -= (size_t)sent;
    }
    return 0;
}

static uint32_t word(const unsigned char* at) {
    uint32_t value;
    memcpy(&value, at, sizeof value);
    return value;
}

static int isRegistry(uint32_t id) {
    for (int i = 0; i < registryCount; ++i) {
        if (registries[i] == id) return 1;
    }
    return 0;
}

// Passes whole messages on; `fromClient` notes new registries, else hidden globals are dropped.
static int relay(struct Stream* stream, int to, int fromClient) {
    size_t at = 0;
    while (stream->length - at >= 8) {
        const unsigned char* message = stream->data + at;
        const uint32_t object = word(message);
        // The second header word holds the size, header included, above the opcode: 0x001c0000 is
        // 28 bytes with opcode 0.
        const uint32_t size = word(message + 4) >> 16;
        const uint32_t opcode = word(message + 4) & 0xffff;
        // A size of 0 would leave `at` where it is and loop for ever.
        if (size < 8) return -1;
        if (stream->length - at < size) break;
        int drop = 0;
        if (fromClient && object == 1 && opcode == 1 && size >= 12 && registryCount < maxRegistries) {
            // Object 1 is the wl_display and its request 1 is get_registry, whose argument, at
            // byte 8, is the id of the new registry.
            registries[registryCount++] = word(message + 8);
        } else if (!fromClient && opcode == 0 && isRegistry(object) && size >= 16) {
            // Event 0 of a registry is `global`: the numeric name at byte 8, the length of the
            // interface string at 12, its text at 16. The length counts the closing NUL, so
            // "wl_seat" has 8, and with the version after it the message is 8 + 4 + 4 + 8 + 4 = 28
            // bytes.
            const uint32_t nameLength = word(message + 12);
            drop = nameLength > 0 && 16 + nameLength <= size &&
                   strncmp((const char*)message + 16, hidden, nameLength) == 0 && strlen(hidden) + 1 == nameLength;
        }
        if (!drop && sendWith(to, stream, message, size) < 0) return -1;
        at += size;
    }
    memmove(stream->data, stream->data + at, stream->length - at);
    stream->length -= at;
    return 0;
}

static void serve(int client, const char* upstreamPath) {
    int server = socketAt(upstreamPath, 0);
    if (server < 0) _exit(1);
    static struct Stream requests, events;
    struct pollfd ends[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
    for (;;) {
        if (poll(ends, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        // A hang-up or error must lead to receive too, which then reports the end; otherwise poll
        // would return at once each time and the loop would spin.
        if (ends[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            if (receive(client, &requests) < 0 || relay(&requests, server, 1) < 0) break;
        }
        if (ends[1].revents & (POLLIN | POLLHUP | POLLERR)) {
            if (receive(server, &events) < 0 || relay(&events, client, 0) < 0) break;
        }
    }
    // This is a forked child: it must not return into main's accept loop or run exit handlers
    // inherited from the parent.
    _exit(0);
}

int main(int argc, char** argv) {
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    const char* display = getenv("WAYLAND_DISPLAY");
    if (argc != 3 || !runtime || !display) {
        fprintf(stderr, "usage: XDG_RUNTIME_DIR=... WAYLAND_DISPLAY=... %s <socket name> <interface>\n", argv[0]);
        return 2;
    }
    hidden = argv[2];
    char upstream[108], own[108];
    snprintf(upstream, sizeof upstream, "%s/%s", runtime, display);
    snprintf(own, sizeof own, "%s/%s", runtime, argv[1]);
    unlink(own);
    int listening = socketAt(own, 1);
    if (listening < 0) {
        perror(own);
        return 1;
    }
    // With SIGCHLD ignored, the kernel reaps ended children itself and none stay as zombies.
    signal(SIGCHLD, SIG_IGN);
    for (;;) {
        int client = accept4(listening, NULL, NULL, SOCK_CLOEXEC);
        if (client < 0) {
            if (errno == EINTR) continue;
            return 1;
        }
        if (fork() == 0) {
            close(listening);
            serve(client, upstream);
        }
        // The child has its own copy. If the parent kept this one, the client would not see its
        // connection close when the child ends.
        close(client);
    }
}
