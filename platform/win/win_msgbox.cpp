// Message boxes, modal to their owner's top-level window.
#include "win_internal.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

using namespace winl;

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    const char* title = caption ? caption : "Error";
    if (test_services && test_services->message_box)
        return test_services->message_box(owner, text ? text : "", title, type);
    ensure_init();
    if (!have_app()) return 0;
    Wnd* ow = top_of(wnd(owner));
    HWND top = ow ? ow->h : 0;
    HWND prevFocus = GetFocus();

    QMessageBox::Icon icon = QMessageBox::NoIcon;
    if ((type & 0xF0) == MB_ICONHAND) icon = QMessageBox::Critical;
    if ((type & 0xF0) == MB_ICONEXCLAMATION) icon = QMessageBox::Warning;
    if ((type & 0xF0) == MB_ICONASTERISK) icon = QMessageBox::Information;
    // The text names the file it is about.
    QMessageBox box(icon, qstr(title), lines_text(text ? text : "", QStringLiteral("\n")),
                    QMessageBox::NoButton, top_widget(top));
    box.setTextFormat(Qt::PlainText);
    std::vector<std::pair<const char*, int>> defs = {{"OK", IDOK}};
    if ((type & 0x0F) == MB_ABORTRETRYIGNORE)
        defs = {{"&Abort", IDABORT}, {"&Retry", IDRETRY}, {"&Ignore", IDIGNORE}};
    // Buttons of our own role keep this order and carry no icons.
    std::vector<QPushButton*> buttons;
    for (const auto& def : defs)
        buttons.push_back(box.addButton(QString::fromLatin1(def.first), QMessageBox::ActionRole));
    if (defs.size() == 1) box.setEscapeButton(buttons[0]);  // Esc means OK only where OK is all
    box.setDefaultButton(buttons[0]);
    box.setWindowModality(top ? Qt::WindowModal : Qt::ApplicationModal);

    bool done = false;
    QObject::connect(&box, &QDialog::finished, &box, [&done] { done = true; });
    if (ow) ow->disabled = true;
    box.show();
    raise_window(&box);
    // Messages for other windows go on being handled while the box waits.
    while (!done) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        MSG m;
        if (take(&m, false) && m.message != WM_QUIT) {
            take(&m, true);
            TranslateMessage(&m);
            DispatchMessage(&m);
            continue;
        }
        if (!done) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    int result = defs[0].second;
    for (size_t i = 0; i < defs.size(); ++i)
        if (box.clickedButton() == buttons[i]) result = defs[i].second;
    box.hide();
    if (Wnd* t = wnd(top)) t->disabled = false;
    reactivate(top, prevFocus);
    return result;
}
