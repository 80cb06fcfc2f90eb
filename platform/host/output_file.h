// The file named by -o. A regular file (or a new one) is replaced in one
// step: the output goes to a new temporary file in the same directory,
// which is synced and renamed over the target only once it is complete.
// Until then an existing target stays as it was, and a run that fails, or
// is ended by a signal, leaves no temporary file behind. A symbolic link is
// followed, and the file it points to is the one replaced. Anything else
// that exists (a device, a FIFO, a terminal, standard output named as
// /dev/stdout) is opened and written directly, as a plain redirection would.
#pragma once

#include <string>

// Which file a name or an open descriptor is: the device and the file's
// number on it (the volume and the file index on Windows), so that an input
// that is the output can be refused. known is false when it cannot be told.
struct FileIdentity {
    bool known = false;
    unsigned long long device = 0, index = 0;
};
FileIdentity identity_of(const std::string& path);
FileIdentity identity_of(int fd);
inline bool same_file(const FileIdentity& a, const FileIdentity& b)
{
    return a.known && b.known && a.device == b.device && a.index == b.index;
}

class OutputFile {
  public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile() { discard(); }

    // Opens the output for path: the temporary file, with the mode (and, as
    // far as allowed, the owner) of the file it replaces, or for a new file
    // the permissions the umask gives; or the target itself. Returns 0 or
    // an errno value (EISDIR when path is a directory).
    int open(const std::string& path);
    int fd() const { return fd_; }

    // Syncs and closes the temporary file, then renames it over the target;
    // a target written directly is only closed. Returns 0 or an errno
    // value; on failure the temporary file is removed.
    int commit();

    // Closes the output, and removes the temporary file if there is one.
    void discard();

  private:
    std::string path_, temp_;
    int fd_ = -1;
};
