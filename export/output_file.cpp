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

const int CLEANUP_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};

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

void binary_stdout() {}

int OutputFile::open(const std::string& path)
{
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return EISDIR;
    std::string temp = dir_of(path) + "/.varonel-export-XXXXXX";
    int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return errno;
    mode_t mask = umask(0);
    umask(mask);
    if (fchmod(fd, 0666 & ~mask) != 0) {
        int err = errno;
        ::close(fd);
        unlink(temp.c_str());
        return err;
    }
    path_ = path;
    temp_ = temp;
    fd_ = fd;
    set_pending(temp_);
    return 0;
}

int OutputFile::commit()
{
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
