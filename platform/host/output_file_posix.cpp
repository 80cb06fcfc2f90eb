#include "output_file.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The temporary file's name for the signal handler, which may only use what
// is already in memory.
char pending[4096];

// Every signal whose default action ends the program and that a user or a
// pipeline sends (SIGPIPE: a closed standard error).
const int CLEANUP_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};

extern "C" void remove_pending(int sig)
{
    if (pending[0]) unlink(pending);
    signal(sig, SIG_DFL);
    raise(sig);
}

void set_pending(const std::string& temp)
{
    if (temp.size() >= sizeof pending) return;  // mkstemp's name fits: PATH_MAX
    std::memcpy(pending, temp.c_str(), temp.size() + 1);
    for (int sig : CLEANUP_SIGNALS) {
        struct sigaction old;
        // A signal ignored at the start stays ignored, as the caller wanted.
        if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        signal(sig, remove_pending);
    }
}

void clear_pending()
{
    // Blocked while the name is cleared, so that the handler never sees half.
    sigset_t all, old;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &old);
    pending[0] = '\0';
    sigprocmask(SIG_SETMASK, &old, nullptr);
}

std::string dir_of(const std::string& path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Where a path's symbolic links lead, the last one followed by hand so that
// the file pointed to is replaced, not the link (the directories on the way
// are resolved by the system as usual). A link that leads nowhere (a
// dangling one) leads to the file to be made. A link in /proc (/dev/stdout
// leads to /proc/self/fd/1) names an open file, not a path: open_file is
// set, and own_fd when it is one of this process's descriptors.
struct Target {
    std::string path;
    bool open_file = false;
    int own_fd = -1;
};

int follow_links(const std::string& path, Target& t)
{
    t.path = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (lstat(t.path.c_str(), &st) != 0)
            return errno == ENOENT ? 0 : errno;  // a new file, or the error of the open to come
        if (!S_ISLNK(st.st_mode)) return 0;
        char* dir = realpath(dir_of(t.path).c_str(), nullptr);
        std::string real = dir ? dir : "";
        std::free(dir);
        if (real.rfind("/proc/", 0) == 0) {
            t.open_file = true;
            std::string name = t.path.substr(t.path.rfind('/') + 1);
            if (real == "/proc/" + std::to_string(getpid()) + "/fd" && !name.empty() &&
                name.size() < 10 && name.find_first_not_of("0123456789") == std::string::npos)
                t.own_fd = std::stoi(name);
            return 0;
        }
        char buf[4096];
        ssize_t n = readlink(t.path.c_str(), buf, sizeof buf);
        if (n < 0) return errno;
        if (static_cast<size_t>(n) == sizeof buf) return ENAMETOOLONG;
        std::string next(buf, static_cast<size_t>(n));
        t.path = next[0] == '/' ? next : dir_of(t.path) + "/" + next;
    }
    return ELOOP;
}

}  // namespace

FileIdentity identity_of(const std::string& path)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return {};
    return {true, static_cast<unsigned long long>(st.st_dev),
            static_cast<unsigned long long>(st.st_ino)};
}

FileIdentity identity_of(int fd)
{
    struct stat st;
    if (fstat(fd, &st) != 0) return {};
    return {true, static_cast<unsigned long long>(st.st_dev),
            static_cast<unsigned long long>(st.st_ino)};
}

int OutputFile::open(const std::string& path)
{
    Target t;
    if (int err = follow_links(path, t)) return err;
    const std::string& target = t.path;
    if (t.own_fd >= 0) {
        // One of the program's own descriptors (standard output): written
        // through it, at its position, and with its errors (a closed one is
        // EBADF).
        int fd = fcntl(t.own_fd, F_DUPFD_CLOEXEC, 3);
        if (fd < 0) return errno;
        fd_ = fd;
        return 0;
    }
    struct stat st;
    bool exists = stat(target.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) return EISDIR;
    if (exists && (t.open_file || !S_ISREG(st.st_mode))) {
        // Written in place; a regular file open in another process is
        // appended to, as its descriptor would write it.
        int flags = O_WRONLY | O_NOCTTY | O_CLOEXEC | (S_ISREG(st.st_mode) ? O_APPEND : 0);
        int fd = ::open(target.c_str(), flags);
        if (fd < 0) return errno;
        fd_ = fd;
        return 0;
    }
    std::string temp = dir_of(target) + "/.varonel-export-XXXXXX";
    int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return errno;
    mode_t mode;
    if (exists) {
        // The replacement is the same file to its users: the owner and
        // group where allowed (root, or a group of one's own), and the mode.
        if (fchown(fd, st.st_uid, st.st_gid) != 0)
            (void)!fchown(fd, static_cast<uid_t>(-1), st.st_gid);
        mode = st.st_mode & 07777;
    } else {
        mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    if (fchmod(fd, mode) != 0) {
        int err = errno;
        ::close(fd);
        unlink(temp.c_str());
        return err;
    }
    path_ = target;
    temp_ = temp;
    fd_ = fd;
    set_pending(temp_);
    return 0;
}

int OutputFile::commit()
{
    if (temp_.empty()) {  // written in place
        int err = ::close(fd_) != 0 ? errno : 0;
        fd_ = -1;
        return err;
    }
    int err = 0;
    if (fsync(fd_) != 0) err = errno;
    if (::close(fd_) != 0 && !err) err = errno;
    fd_ = -1;
    if (!err && rename(temp_.c_str(), path_.c_str()) != 0) err = errno;
    if (err) {
        discard();
        return err;
    }
    clear_pending();
    temp_.clear();
    // The rename itself lasts once the directory is on disk too.
    int dir = ::open(dir_of(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        ::close(dir);
    }
    return 0;
}

void OutputFile::discard()
{
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temp_.empty()) unlink(temp_.c_str());
    clear_pending();
    temp_.clear();
}
