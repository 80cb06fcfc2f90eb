// The file named by -o, replaced in one step: the output goes to a new
// temporary file in the same directory, which is synced and renamed over
// the target only once it is complete. Until then an existing target stays
// as it was, and a run that fails, or is ended by a signal, leaves no
// temporary file behind.
#pragma once

#include <string>

class OutputFile {
  public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile() { discard(); }

    // Creates the temporary file for path, with the permissions a new file
    // gets from the umask. Returns 0 or an errno value (EISDIR when path is
    // a directory).
    int open(const std::string& path);
    int fd() const { return fd_; }

    // Syncs and closes the temporary file, then renames it over the target.
    // Returns 0 or an errno value; on failure the temporary file is removed.
    int commit();

    // Closes and removes the temporary file, if there is one.
    void discard();

  private:
    std::string path_, temp_;
    int fd_ = -1;
};
