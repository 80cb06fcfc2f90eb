#include "display_probe.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <string>

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// How long a server may take to answer the connection's setup.
constexpr int ANSWER_MS = 2000;

// Runs ask in a child process and gives its answer, or 0 when none came
// within ANSWER_MS: the client library waits for the server's reply with no
// limit, and a server that accepts and never replies would hold the program
// there. The child is ended and reaped either way.
template <typename Ask> int answer_within_limit(Ask ask)
{
    int p[2];
    if (pipe2(p, O_CLOEXEC) != 0) return 0;
    pid_t pid = fork();
    if (pid < 0) {
        close(p[0]), close(p[1]);
        return 0;
    }
    if (pid == 0) {
        close(p[0]);
        char yes = ask() ? 1 : 0;
        (void)!write(p[1], &yes, 1);
        _exit(0);  // nothing of the parent's (its buffers, its exit handlers) runs here
    }
    close(p[1]);
    char answer = 0;
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ANSWER_MS);
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        end - std::chrono::steady_clock::now())
                        .count();
        pollfd pf = {p[0], POLLIN, 0};
        int r = left > 0 ? poll(&pf, 1, static_cast<int>(left)) : 0;
        if (r < 0 && errno == EINTR) continue;
        if (r > 0 && read(p[0], &answer, 1) != 1) answer = 0;
        break;
    }
    close(p[0]);
    kill(pid, SIGKILL);  // still waiting for the server, or about to end anyway
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {}
    return answer == 1;
}

}  // namespace

int x_display_reachable(const char* display)
{
    // The three calls of the X client library it takes, by their published
    // signatures; the connection is opaque here.
    using connect_fn = void* (*)(const char* displayname, int* screenp);
    using has_error_fn = int (*)(void* c);
    using disconnect_fn = void (*)(void* c);

    void* lib = dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return 0;
    auto connect = reinterpret_cast<connect_fn>(dlsym(lib, "xcb_connect"));
    auto has_error = reinterpret_cast<has_error_fn>(dlsym(lib, "xcb_connection_has_error"));
    auto disconnect = reinterpret_cast<disconnect_fn>(dlsym(lib, "xcb_disconnect"));
    int ok = 0;
    if (connect && has_error && disconnect) {
        ok = answer_within_limit([&] {
            void* c = connect(display, nullptr);
            int yes = c && !has_error(c);
            if (c) disconnect(c);  // also the error object xcb hands out on failure
            return yes;
        });
    }
    dlclose(lib);
    return ok;
}

int wayland_display_reachable(const char* wayland_display, const char* runtime_dir)
{
    if (!wayland_display || !*wayland_display) return 0;
    std::string path = wayland_display;
    if (path[0] != '/') {
        if (!runtime_dir || !*runtime_dir) return 0;
        path = std::string(runtime_dir) + "/" + path;
    }
    sockaddr_un addr = {};
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof addr.sun_path) return 0;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);

    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return 0;
    int r = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    // A compositor too busy to accept at once (its backlog full) is there.
    int ok = r == 0 || errno == EAGAIN || errno == EINPROGRESS;
    close(fd);
    return ok;
}
