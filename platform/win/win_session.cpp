// A desktop without a session (ssh -X, a bare X server, env -i): what the
// toolkit would otherwise leave behind. With no session bus named, the bus
// library launches one (a daemon that outlives the program, files under
// HOME); and with no runtime directory named, the toolkit makes one in the
// temporary directory, only to look for a sandbox's marker in it.
#include "win_internal.h"

#include <cstdlib>
#include <string>

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <sys/stat.h>
#include <unistd.h>

namespace {

bool is_set(const char* name)
{
    const char* v = std::getenv(name);
    return v && *v;
}

// A runtime directory the toolkit takes as it is: a directory, not a link,
// the user's own, with mode 0700. Anything else it would try to mend.
bool usable_runtime_dir(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
           (st.st_mode & 07777) == 0700;
}

QtMessageHandler next_handler;  // the handler before ours (Qt's default at least)
bool filtering;
bool tmpdir_moved, tmpdir_had;
std::string tmpdir_saved;

// The toolkit's complaints about the runtime directory it was told is not
// there; everything else goes on as before.
void drop_runtime_dir_warnings(QtMsgType type, const QMessageLogContext& context,
                               const QString& message)
{
    if (message.startsWith(QLatin1String("QStandardPaths: "))) return;
    if (next_handler) next_handler(type, context, message);
}

}  // namespace

void winl::keep_session_untouched()
{
    // The bus library's own word for "there is none": no autolaunch.
    if (!is_set("DBUS_SESSION_BUS_ADDRESS")) setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    if (is_set("XDG_RUNTIME_DIR")) return;
    // The session's directory where the system made one without saying so.
    std::string own = "/run/user/" + std::to_string(geteuid());
    if (usable_runtime_dir(own)) {
        setenv("XDG_RUNTIME_DIR", own.c_str(), 1);
        return;
    }
    // Otherwise none: both the directory named and the toolkit's fallback in
    // the temporary directory lie under /dev/null, where nothing can be
    // made, while the application object starts (when it looks).
    setenv("XDG_RUNTIME_DIR", "/dev/null", 1);
    const char* tmp = std::getenv("TMPDIR");
    tmpdir_had = tmp != nullptr;
    tmpdir_saved = tmp ? tmp : "";
    tmpdir_moved = true;
    setenv("TMPDIR", "/dev/null", 1);
    if (!filtering) next_handler = qInstallMessageHandler(drop_runtime_dir_warnings);
    filtering = true;
}

void winl::session_started()
{
    if (!tmpdir_moved) return;
    tmpdir_moved = false;
    if (tmpdir_had)
        setenv("TMPDIR", tmpdir_saved.c_str(), 1);
    else
        unsetenv("TMPDIR");
}
