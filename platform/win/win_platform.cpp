// The display platform, chosen before the toolkit starts: the toolkit ends the
// process, with a core file, on a platform it cannot start.
#include "win_internal.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QPluginLoader>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

// Whether a platform plugin with this key is installed and can be loaded
// (its libraries all there), looked up where the toolkit looks. The plugins'
// keys are read once, however many platforms are asked about.
bool plugin_loads(const QString& key)
{
    static const std::vector<std::pair<QString, QString>> plugins = [] {
        QStringList dirs;
        QByteArray own = qgetenv("QT_QPA_PLATFORM_PLUGIN_PATH");
        if (!own.isEmpty()) dirs << QString::fromLocal8Bit(own);
        for (const QString& d : QCoreApplication::libraryPaths())
            dirs << d + QStringLiteral("/platforms");
        std::vector<std::pair<QString, QString>> found;  // key, file
        for (const QString& d : dirs) {
            for (const QFileInfo& f :
                 QDir(d).entryInfoList({QStringLiteral("*.so")}, QDir::Files)) {
                QPluginLoader loader(f.absoluteFilePath());
                QJsonObject meta = loader.metaData().value(QStringLiteral("MetaData")).toObject();
                for (const auto& k : meta.value(QStringLiteral("Keys")).toArray())
                    found.emplace_back(k.toString(), f.absoluteFilePath());
            }
        }
        return found;
    }();
    for (const auto& [k, file] : plugins)
        if (k.compare(key, Qt::CaseInsensitive) == 0 && QPluginLoader(file).load()) return true;
    return false;
}

struct Choice {
    const WIN_DISPLAY_PROBES* probes;
    const char* env(const char* name) const
    {
        const char* v = probes->env(name);
        return v && *v ? v : nullptr;
    }
    bool wayland_up() const
    {
        const char* w = env("WAYLAND_DISPLAY");
        return w && probes->wayland_reachable(w, env("XDG_RUNTIME_DIR"));
    }
    bool x_up() const
    {
        const char* d = env("DISPLAY");
        return d && probes->x_reachable(d);
    }
};

void say(LPSTR why, int cch, const std::string& text)
{
    if (cch > 0) std::snprintf(why, static_cast<size_t>(cch), "%s", text.c_str());
}

}  // namespace

BOOL WinChoosePlatform(const WIN_DISPLAY_PROBES* probes, LPSTR why, int cch)
{
    Choice c{probes};
    if (const char* asked = c.env("QT_QPA_PLATFORM")) {
        // A list of platforms to try in turn, each perhaps with options.
        std::string reason;
        for (const QString& entry : QString::fromLocal8Bit(asked).split(QLatin1Char(';'))) {
            QString key = entry.section(QLatin1Char(':'), 0, 0).trimmed();
            std::string name = key.toStdString();
            if (key.isEmpty()) continue;
            if (!plugin_loads(key)) {
                if (reason.empty()) reason = "there is no display platform '" + name + "'";
                continue;
            }
            bool needs_x = key.compare(QStringLiteral("xcb"), Qt::CaseInsensitive) == 0;
            bool needs_wayland = key.startsWith(QStringLiteral("wayland"), Qt::CaseInsensitive);
            if ((needs_x && !c.x_up()) || (needs_wayland && !c.wayland_up())) {
                if (reason.empty())
                    reason = "the display for platform '" + name + "' does not answer";
                continue;
            }
            setenv("QT_QPA_PLATFORM", entry.toLocal8Bit().constData(), 1);
            return TRUE;
        }
        say(why, cch,
            (reason.empty() ? "QT_QPA_PLATFORM names no platform" : reason) +
                " (QT_QPA_PLATFORM=" + asked + ")");
        return FALSE;
    }
    // Natively on Wayland where its plugin is there, else through the X
    // server (XWayland on a Wayland session).
    bool wayland = c.wayland_up(), x = c.x_up();
    if (wayland && plugin_loads(QStringLiteral("wayland"))) {
        setenv("QT_QPA_PLATFORM", "wayland", 1);
        return TRUE;
    }
    if (x && plugin_loads(QStringLiteral("xcb"))) {
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        return TRUE;
    }
    // What each display named came to, or that none was named.
    std::string tried;
    const struct {
        const char* var;
        bool up;
        const char* plugin;
    } named[] = {{"WAYLAND_DISPLAY", wayland, "Wayland (qt6-wayland)"}, {"DISPLAY", x, "X"}};
    for (const auto& n : named) {
        const char* v = c.env(n.var);
        if (!v) continue;
        tried +=
            (tried.empty() ? ": " : "; ") + std::string(n.var) + "=" + v +
            (n.up ? std::string(" answers, but the ") + n.plugin + " platform plugin is missing"
                  : " does not answer");
    }
    say(why, cch,
        "no display available" + (tried.empty() ? " (set DISPLAY or WAYLAND_DISPLAY)" : tried));
    return FALSE;
}
