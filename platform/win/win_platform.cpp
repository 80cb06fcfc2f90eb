// Which display platforms of the toolkit can start, asked before it starts:
// the toolkit ends the process, with a core file, on one it cannot start.
#include "win_internal.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QPluginLoader>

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

}  // namespace

BOOL WinPlatformLoads(LPCSTR key) { return key && plugin_loads(QString::fromLocal8Bit(key)); }
