#include "display_probe.h"

#include <cerrno>
#include <cstring>
#include <string>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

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
        void* c = connect(display, nullptr);
        ok = c && !has_error(c);
        if (c) disconnect(c);  // also the error object xcb hands out on failure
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
