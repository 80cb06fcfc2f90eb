// What only tests call: the window system's calls that the edition never
// makes, the hooks, and the drag that a test plays; thin wrappers over the
// layer's own calls where the layer has them.
#include "wintest.h"

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QUrl>
#include <QWindow>

#include <algorithm>

using namespace winl;

DWORD GetSysColor(int nIndex)
{
    QColor c = sys_color(nIndex);
    // Red goes in the lowest byte: red 12h, green 34h, blue 56h give 00563412h.
    return DWORD(c.red()) | DWORD(c.green()) << 8 | DWORD(c.blue()) << 16;
}

BOOL IsWindowVisible(HWND hWnd)
{
    Wnd* w = wnd(hWnd);
    // isVisible() is also false while an ancestor is hidden, so a shown child of a hidden window
    // gives FALSE.
    return w && w->frame && w->frame->isVisible();
}

BOOL IsWindowEnabled(HWND hWnd)
{
    Wnd* w = wnd(hWnd);
    // Only the window's own flag counts here; a disabled parent does not change the answer.
    return w && !w->disabled;
}

BOOL EnableWindow(HWND hWnd, BOOL bEnable)
{
    Wnd* w = wnd(hWnd);
    if (!w) return FALSE;
    BOOL was = w->disabled;
    w->disabled = !bEnable;
    return was;
}

int GetWindowText(HWND hWnd, LPSTR s, int n)
{
    if (!s || n <= 0) return 0;
    if (!wnd(hWnd)) {
        // For a bad handle the caller still gets a terminated, empty string.
        s[0] = '\0';
        return 0;
    }
    return int(SendMessage(hWnd, WM_GETTEXT, WPARAM(std::min(n, 0xFFFF)), LPARAM(s)));
}

HWND GetParent(HWND hWnd)
{
    Wnd* w = wnd(hWnd);
    // The stored parent handle is returned only while it still names a window.
    return w && wnd(w->parent) ? w->parent : 0;
}

HWND GetActiveWindow(void)
{
    QWidget* a = have_app() ? QApplication::activeWindow() : nullptr;
    return a ? hwnd_of(a) : 0;
}

WORD GetClassWord(HWND hWnd, int nIndex)
{
    Wnd* w = wnd(hWnd);
    if (!w || !w->cls) return 0;
    switch (nIndex) {
    case GCW_HICON:
        return w->cls->wc.hIcon;
    case GCW_HBRBACKGROUND:
        return w->cls->wc.hbrBackground;
    default:
        return 0;
    }
}

// The window and the message range are ignored: the next message is returned whatever it is.
// Toolkit events are handled first, without waiting, so that input they turn into messages can be
// found by take().
BOOL PeekMessage(MSG* m, HWND, UINT, UINT, UINT remove)
{
    if (!m) return FALSE;
    if (have_app()) QCoreApplication::processEvents(QEventLoop::AllEvents);
    return take(m, remove & PM_REMOVE);
}

BOOL PostMessage(HWND hWnd, UINT msg, WPARAM wp, LPARAM lp)
{
    // Handle 0 is let through, as a message that belongs to no window.
    if (hWnd && !wnd(hWnd)) return FALSE;
    post(hWnd, msg, wp, lp);
    return TRUE;
}

HMENU GetMenu(HWND hWnd)
{
    Wnd* w = wnd(hWnd);
    return w ? w->menu : 0;
}

BOOL EnableMenuItem(HMENU h, UINT id, UINT flags)
{
    QAction* a = menu_command(h, WORD(id));
    if (!a) return -1;
    // The old state must be read before setEnabled() changes it, as it is the return value.
    BOOL old = a->isEnabled() ? MF_ENABLED : MF_GRAYED;
    a->setEnabled(!(flags & (MF_GRAYED | MF_DISABLED)));
    return old;
}

UINT GetMenuState(HMENU h, UINT id, UINT)
{
    QAction* a = menu_command(h, WORD(id));
    return a ? UINT(a->isEnabled() ? MF_ENABLED : MF_GRAYED) : UINT(-1);
}

int GetDlgCtrlID(HWND hWnd)
{
    Wnd* w = wnd(hWnd);
    // The id is read as signed 16 bits, so a stored FFFFh comes back as -1.
    return (w && w->child) ? int(int16_t(w->id)) : 0;
}

BOOL DlgDirSelect(HWND hDlg, LPSTR out, int idList)
{
    return DlgDirSelectEx(hDlg, out, DLGDIR_MAXSELECT, idList);
}

BOOL WinTestShowWindow(HWND hWnd, int nCmdShow)
{
    Wnd* w = wnd(hWnd);
    if (!w || !w->frame) return FALSE;
    QWidget* f = w->frame;
    // isHidden() tells whether the widget itself was hidden, so a shown child counts as shown even
    // while its parent is not on screen.
    BOOL was = !f->isHidden();
    // A child is only shown or hidden; the states below are for top-level windows.
    if (w->child || nCmdShow == SW_HIDE) {
        f->setVisible(nCmdShow != SW_HIDE);
        return was;
    }
    switch (nCmdShow) {
    case SW_MINIMIZE:
        f->showMinimized();
        break;
    case SW_MAXIMIZE:
        f->showMaximized();
        break;
    case SW_RESTORE:
        f->showNormal();
        break;
    default:
        return ShowWindow(hWnd, nCmdShow);
    }
    if (nCmdShow != SW_MINIMIZE) raise_window(f);
    // Showing and raising can deliver events that destroy the window, so the handle is looked up
    // again instead of using w.
    if (Wnd* again = wnd(hWnd)) layout_frame(again, true);
    return was;
}

namespace {

QListView* list_view(HWND h)
{
    Wnd* w = wnd(h);
    return w && w->type == Type::ListBox ? qobject_cast<QListView*>(w->frame.data()) : nullptr;
}

// What a test stands in with, behind the one pointer the layer reads.
struct Stand {
    WINTEST_MSGBOX_HOOK msgbox = nullptr;
    void* msgboxCtx = nullptr;
    WINTEST_DIALOG_HOOK dialog = nullptr;
    void* dialogCtx = nullptr;
    int failAllocs = 0;
} stand;

// The layer's function pointer has no context argument, so this puts in the one stored with the
// hook. There is no null check: services_changed() installs this function only while a hook is
// set.
int answer_box(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    return stand.msgbox(stand.msgboxCtx, owner, text, caption, type);
}

void dialog_shown(HWND h, LPCSTR name) { stand.dialog(stand.dialogCtx, h, name); }

// Counts down the failures still ordered: after WinTestFailLocalAlloc(2) it returns true twice,
// then false.
bool refuse_alloc()
{
    if (stand.failAllocs <= 0) return false;
    --stand.failAllocs;
    return true;
}

TestServices services{};

// Carries the state of stand over to the table the layer reads, and must run after each change to
// it. An entry without a hook becomes null; list_max_lines is left as it is.
void services_changed()
{
    services.message_box = stand.msgbox ? answer_box : nullptr;
    services.dialog_shown = stand.dialog ? dialog_shown : nullptr;
    services.refuse_alloc = refuse_alloc;
    test_services = &services;
}

}  // namespace

int WinTestListCount(HWND hList)
{
    QListView* v = list_view(hList);
    return v ? v->model()->rowCount() : -1;
}

std::string WinTestListText(HWND hList, int i)
{
    std::string text;
    list_line(hList, i, &text);
    return text;
}

int WinTestListSelect(HWND hList, int i)
{
    QListView* v = list_view(hList);
    if (!v) return LB_ERR;
    // Blocking the signals keeps the selection from being reported to the parent. The view does
    // not hear of the change either, which is why the viewport is repainted by hand below.
    QSignalBlocker quiet(v->selectionModel());
    bool valid = i >= 0 && i < v->model()->rowCount();
    if (valid) {
        QModelIndex at = v->model()->index(i, 0);
        v->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect);
        v->scrollTo(at);
    } else {
        // Any index outside the list clears the selection, not only -1, and the result is then
        // LB_ERR.
        v->selectionModel()->clearSelection();
    }
    v->viewport()->update();
    return valid ? i : LB_ERR;
}

DWORD WinTestEditSelection(HWND hEdit)
{
    Wnd* w = wnd(hEdit);
    auto* e = w && w->type == Type::Edit ? qobject_cast<QLineEdit*>(w->frame.data()) : nullptr;
    if (!e) return 0;
    // Without a selection both ends are the caret: at position 3 the result is MAKELONG(3, 3).
    int a = e->hasSelectedText() ? int(e->selectionStart()) : e->cursorPosition();
    int b = e->hasSelectedText() ? int(e->selectionEnd()) : a;
    return MAKELONG(a, b);
}

HINSTANCE WinRegisterInstance(const RESOURCE_TABLE* res) { return register_instance(res); }

void WinTestSetListBoxLimit(int nMaxLines)
{
    services.list_max_lines = nMaxLines < 0 ? 0 : nMaxLines;
    // Publishes the table too, so the limit works even when no hook was ever set.
    services_changed();
}

void WinTestFailLocalAlloc(int nCalls)
{
    stand.failAllocs = nCalls > 0 ? nCalls : 0;
    services_changed();
}

void WinTestSetMessageBoxHook(WINTEST_MSGBOX_HOOK hook, void* ctx)
{
    stand.msgbox = hook;
    stand.msgboxCtx = ctx;
    services_changed();
}

void WinTestSetDialogHook(WINTEST_DIALOG_HOOK hook, void* ctx)
{
    stand.dialog = hook;
    stand.dialogCtx = ctx;
    services_changed();
}

// Toolkit events run before the first message and again after each dispatch, so messages they
// cause are handled in the same call. nMax ends the loop even if a handler keeps posting; with 0
// only events and pending deletions are handled.
int WinTestDrain(int nMax)
{
    int n = 0;
    if (have_app()) QCoreApplication::processEvents(QEventLoop::AllEvents);
    MSG m;
    while (n < nMax) {
        flush_deleted();
        // Looks before taking, because WM_QUIT must stay in the queue for the loop that waits for
        // it.
        if (!take(&m, false) || m.message == WM_QUIT) break;
        take(&m, true);
        TranslateMessage(&m);
        DispatchMessage(&m);
        ++n;
        if (have_app()) QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    flush_deleted();
    return n;
}

BOOL WinTestQueryEndSession(void) { return query_end_session(); }

QWidget* WinTestWidget(HWND hWnd)
{
    Wnd* w = wnd(hWnd);
    return w ? w->frame.data() : nullptr;
}

QWidget* WinTestClientWidget(HWND hWnd)
{
    Wnd* w = wnd(hWnd);
    return w ? w->client.data() : nullptr;
}

void WinTestDialogBaseUnits(int* cx, int* cy)
{
    QSize units = base_units();
    // Either pointer may be null when the caller wants only one size.
    if (cx) *cx = units.width();
    if (cy) *cy = units.height();
}

void WinTestReset(void)
{
    // Hooks and table are cleared after the layer's own reset; the null pointer then detaches the
    // layer from the table until a setter publishes it again.
    reset_all();
    stand = Stand{};
    services = TestServices{};
    test_services = nullptr;
}

void WinTestPinLook(void) { pin_look(); }

BOOL WinTestDropFiles(HWND hWndOver, const char* const* lpszItems, int nItems)
{
    Wnd* w = wnd(hWndOver);
    if (!w || !w->frame || !w->frame->isVisible()) return FALSE;
    QWidget* top = w->frame->window();
    // The events go to the native window, not to the widget, so that the toolkit itself finds the
    // widget under the point. A window without a native handle cannot take part.
    QWindow* window = top->windowHandle();
    if (!window) return FALSE;

    // What a file manager offers: the URLs, and the names as text.
    QMimeData data;
    QList<QUrl> urls;
    QStringList names;
    // A null array gives a drag without URLs; a null item counts as an empty name.
    for (int i = 0; lpszItems && i < nItems; ++i) {
        QByteArray item(lpszItems[i] ? lpszItems[i] : "");
        urls << (item.contains("://") ? QUrl::fromEncoded(item)
                                      : QUrl::fromLocalFile(QFile::decodeName(item)));
        names << QString::fromLocal8Bit(item);
    }
    if (!urls.isEmpty()) data.setUrls(urls);
    data.setText(names.isEmpty() ? QStringLiteral("some text") : names.join('\n'));

    // The events the platform sends the window it drags over, in its order:
    // enter, then a move that carries what the enter agreed, then the drop
    // only when the move was taken.
    const QPoint at = w->frame->mapTo(top, w->frame->rect().center());
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enter);
    Qt::DropAction agreed = enter.isAccepted() ? enter.dropAction() : Qt::IgnoreAction;

    QDragMoveEvent move(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    // The move starts refused and is accepted beforehand only if the enter agreed on an action, so
    // a target that ignores moves keeps its first answer.
    move.ignore();
    if (agreed != Qt::IgnoreAction) {
        move.setDropAction(agreed);
        move.accept();
    }
    QCoreApplication::sendEvent(window, &move);
    if (!move.isAccepted() || move.dropAction() == Qt::IgnoreAction) {
        // A refused drag ends with a leave, so the target can drop whatever state it set up on
        // enter.
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(window, &leave);
        return FALSE;
    }

    // The button is already released when the drop arrives, hence NoButton. sendEvent() returns
    // only after delivery, so data can live on the stack.
    QDropEvent drop(QPointF(at), offered, &data, Qt::NoButton, Qt::NoModifier);
    drop.setDropAction(move.dropAction());
    QCoreApplication::sendEvent(window, &drop);
    return drop.isAccepted() ? TRUE : FALSE;
}
