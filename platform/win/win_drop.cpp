// Files dropped from a file manager: which window takes a drag, the drop handles.
#include "win_internal.h"

#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>

#include <unordered_map>

using namespace winl;

namespace {

std::unordered_map<HDROP, std::vector<std::string>> drops;

// The local files a drag carries, as the file system's bytes; a name that could
// not be handed out whole is left out: cut short, it would name another file.
// A UINT counts files and bytes, and 0xFFFF asks for the count.
std::vector<std::string> local_files(const QMimeData* data)
{
    std::vector<std::string> out;
    if (!data || !data->hasUrls()) return out;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile()) continue;
        QByteArray name = QFile::encodeName(url.toLocalFile());
        if (name.isEmpty() || name.size() > 0xFFFE || name.contains('\0')) continue;
        out.emplace_back(name.constData(), size_t(name.size()));
        if (out.size() == 0xFFFE) break;
    }
    return out;
}

}  // namespace

bool winl::drag_event(QObject* o, QEvent* e)
{
    HWND h = hwnd_of(o);
    if (!h) return false;  // not one of ours: the toolkit's own business
    auto* de = static_cast<QDropEvent*>(e);
    // The window that takes it: h or the nearest window above that takes files.
    Wnd* target = wnd(h);
    while (target && !target->acceptFiles) target = target->child ? wnd(target->parent) : nullptr;
    std::vector<std::string> files;
    if (target && !input_blocked(target->h)) files = local_files(de->mimeData());
    if (files.empty()) {
        // Ignored, it goes to the widgets above, which come here too.
        de->ignore();
        return true;
    }
    // The files are only read: a copy, whatever the source proposes.
    de->setDropAction((de->possibleActions() & Qt::CopyAction) ? Qt::CopyAction
                                                               : de->proposedAction());
    de->accept();
    if (e->type() != QEvent::Drop) return true;
    HDROP hDrop = handle_new();
    if (!hDrop) {
        de->ignore();  // the pool is full
        return true;
    }
    drops[hDrop] = std::move(files);
    post(target->h, WM_DROPFILES, hDrop, 0);
    return true;
}

void winl::drops_reset()
{
    for (auto& [h, names] : drops) handle_free(h);
    drops.clear();
}

void DragAcceptFiles(HWND hWnd, BOOL fAccept)
{
    Wnd* w = wnd(hWnd);
    if (!w) return;
    w->acceptFiles = fAccept != 0;
    // The toolkit offers a drag only to widgets that take drops.
    if (w->frame) w->frame->setAcceptDrops(w->acceptFiles);
}

UINT DragQueryFile(HDROP hDrop, UINT iFile, LPSTR lpszFile, UINT cb)
{
    auto it = drops.find(hDrop);
    const std::vector<std::string>* files = it == drops.end() ? nullptr : &it->second;
    if (files && iFile == 0xFFFF) return UINT(files->size());
    const std::string* name = files && iFile < files->size() ? &(*files)[iFile] : nullptr;
    if (!lpszFile) return name ? UINT(name->size()) : 0;
    return UINT(copy_out(name ? *name : "", lpszFile, int(cb)));
}

void DragFinish(HDROP hDrop)
{
    if (drops.erase(hDrop)) handle_free(hDrop);
}
