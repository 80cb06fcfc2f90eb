// Message boxes: modal to their owner's top-level window, answered by one
// of their buttons.
#include "win_internal.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace winl {
namespace {

struct ButtonDef {
    const char* text;
    int id;
};

// The buttons of each MB_ type, in the order shown.
int buttons_of(UINT type, ButtonDef out[3])
{
    if ((type & 0x0F) == MB_ABORTRETRYIGNORE) {
        out[0] = {"&Abort", IDABORT};
        out[1] = {"&Retry", IDRETRY};
        out[2] = {"&Ignore", IDIGNORE};
        return 3;
    }
    out[0] = {"OK", IDOK};
    return 1;
}

QMessageBox::Icon icon_of_type(UINT type)
{
    switch (type & 0xF0) {
    case MB_ICONHAND: return QMessageBox::Critical;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONASTERISK: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

}  // namespace
}  // namespace winl

using namespace winl;

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    const char* title = caption ? caption : "Error";
    if (hooks.msgbox) return hooks.msgbox(hooks.msgboxCtx, owner, text ? text : "", title, type);
    ensure_init();
    if (!have_app()) return 0;
    Wnd* ow = top_of(wnd(owner));
    HWND top = ow ? ow->h : 0;
    HWND prevFocus = GetFocus();

    QMessageBox box(icon_of_type(type), qstr(title), qstr(text), QMessageBox::NoButton,
                    top_widget(top));
    box.setTextFormat(Qt::PlainText);
    ButtonDef defs[3];
    int n = buttons_of(type, defs);
    QPushButton* buttons[3] = {};
    for (int i = 0; i < n; ++i) {
        // Buttons of our own role keep the order above and carry no icons.
        buttons[i] = box.addButton(QString::fromLatin1(defs[i].text), QMessageBox::ActionRole);
        if (n == 1) box.setEscapeButton(buttons[i]);  // Esc means OK only where OK is all
    }
    box.setDefaultButton(buttons[0]);
    box.setWindowModality(top ? Qt::WindowModal : Qt::ApplicationModal);

    bool done = false;
    QObject::connect(&box, &QDialog::finished, &box, [&done] { done = true; });
    if (ow) ow->disabled = true;
    box.show();
    raise_window(&box);
    box.activateWindow();
    // Messages for other windows go on being handled while the box waits.
    while (!done) {
        MSG m;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (take(&m, 0, 0, 0, false) && m.message != WM_QUIT) {
            take(&m, 0, 0, 0, true);
            TranslateMessage(&m);
            DispatchMessage(&m);
            continue;
        }
        if (!done) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    int result = defs[0].id;
    for (int i = 0; i < n; ++i)
        if (box.clickedButton() == buttons[i]) result = defs[i].id;
    box.hide();
    if (Wnd* t = wnd(top)) t->disabled = false;
    reactivate(top, prevFocus);
    return result;
}
