// The hooks of wintest.h: thin wrappers over the layer's own calls, and the
// drag that a test plays. Nothing of the product calls them.
#include "win_internal.h"

#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>
#include <QWindow>

using namespace winl;

void WinTestSetListBoxLimit(int nMaxLines)
{
    hooks.listLimit = nMaxLines < 0 ? Hooks{}.listLimit : nMaxLines;
}

void WinTestFailLocalAlloc(int nCalls) { hooks.failAllocs = nCalls > 0 ? nCalls : 0; }

void WinTestSetMessageBoxHook(WINTEST_MSGBOX_HOOK hook, void* ctx)
{
    hooks.msgbox = hook;
    hooks.msgboxCtx = ctx;
}

void WinTestSetDialogHook(WINTEST_DIALOG_HOOK hook, void* ctx)
{
    hooks.dialog = hook;
    hooks.dialogCtx = ctx;
}

int WinTestDrain(int nMax)
{
    int n = 0;
    if (have_app()) QCoreApplication::processEvents(QEventLoop::AllEvents);
    MSG m;
    while (n < nMax) {
        flush_deleted();
        if (!take(&m, 0, 0, 0, false) || m.message == WM_QUIT) break;
        take(&m, 0, 0, 0, true);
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
    int a, b;
    dialog_base_units(&a, &b);
    if (cx) *cx = a;
    if (cy) *cy = b;
}

void WinTestReset(void) { reset_all(); }

void WinTestPinLook(void) { pin_look(); }

BOOL WinTestDropFiles(HWND hWndOver, const char* const* lpszItems, int nItems)
{
    Wnd* w = wnd(hWndOver);
    if (!w || !w->frame || !w->frame->isVisible()) return FALSE;
    QWidget* top = w->frame->window();
    QWindow* window = top->windowHandle();
    if (!window) return FALSE;

    // What a file manager offers: the URLs, and the names as text.
    QMimeData data;
    QList<QUrl> urls;
    QStringList names;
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
    move.ignore();
    if (agreed != Qt::IgnoreAction) {
        move.setDropAction(agreed);
        move.accept();
    }
    QCoreApplication::sendEvent(window, &move);
    if (!move.isAccepted() || move.dropAction() == Qt::IgnoreAction) {
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(window, &leave);
        return FALSE;
    }

    QDropEvent drop(QPointF(at), offered, &data, Qt::NoButton, Qt::NoModifier);
    drop.setDropAction(move.dropAction());
    QCoreApplication::sendEvent(window, &drop);
    return drop.isAccepted() ? TRUE : FALSE;
}
