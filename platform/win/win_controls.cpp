// The built-in controls: edit, static and push button, each a toolkit
// widget driven by its control messages, and what every control shares
// (the list box is in win_listbox.cpp).
#include "win_internal.h"

#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

namespace winl {
namespace {

LONG edit_proc(Wnd* w, UINT msg, WPARAM wp, LPARAM lp)
{
    auto* e = static_cast<QLineEdit*>(w->frame.data());
    switch (msg) {
    case WM_SETTEXT:
        w->text = lp ? reinterpret_cast<const char*>(lp) : "";
        e->setText(qstr(w->text.c_str()));
        return TRUE;
    case WM_GETTEXT: return copy_out(bytes(e->text()), reinterpret_cast<char*>(lp), int(wp));
    case WM_GETTEXTLENGTH: return LONG(e->text().size());
    case EM_SETSEL: {
        int len = int(e->text().size());
        int start = std::min(int(LOWORD(lp)), len), end = std::min(int(HIWORD(lp)), len);
        e->setSelection(start, end - start);
        return TRUE;
    }
    case EM_GETSEL: {
        int a = e->hasSelectedText() ? int(e->selectionStart()) : e->cursorPosition();
        int b = e->hasSelectedText() ? int(e->selectionEnd()) : a;
        return MAKELONG(a, b);
    }
    default: return DefWindowProc(w->h, msg, wp, lp);
    }
}

// A static's text as rich text: "&x" underlines x, "&&" is one '&'.
QString label_text(const std::string& t)
{
    QString out;
    for (size_t i = 0; i < t.size(); ++i) {
        QChar c = QChar(uint8_t(t[i]));
        if (c == QLatin1Char('&') && i + 1 < t.size()) {
            QChar n = QChar(uint8_t(t[++i]));
            QString esc = QString(n).toHtmlEscaped();
            out += (n == QLatin1Char('&')) ? esc
                                           : QStringLiteral("<u>") + esc + QStringLiteral("</u>");
            continue;
        }
        out += (c == QLatin1Char('\n')) ? QStringLiteral("<br>") : QString(c).toHtmlEscaped();
    }
    return out;
}

void button_text(QPushButton* b, const std::string& t)
{
    b->setText(qstr(t.c_str()));
    // The dialog's own key handling acts on mnemonics, in template order.
    b->setShortcut(QKeySequence());
}

}  // namespace

void notify_parent(Wnd* w, WORD code, bool now)
{
    if (!w->child) return;
    LPARAM lp = MAKELONG(w->h, code);
    if (now)
        SendMessage(w->parent, WM_COMMAND, w->id, lp);
    else
        post(w->parent, WM_COMMAND, w->id, lp);
}

void apply_text(Wnd* w)
{
    if (!w->frame) return;
    switch (w->type) {
    case Type::App:
    case Type::Dialog:
        if (!w->child) w->frame->setWindowTitle(qstr(w->text.c_str()));
        break;
    case Type::Static:
        if ((w->style & 0x0F) != SS_ICON)
            static_cast<QLabel*>(w->frame.data())->setText(label_text(w->text));
        break;
    case Type::Button: button_text(static_cast<QPushButton*>(w->frame.data()), w->text); break;
    case Type::Edit:
        static_cast<QLineEdit*>(w->frame.data())->setText(qstr(w->text.c_str()));
        break;
    case Type::ListBox: break;
    }
}

QWidget* make_control(Wnd* w, QWidget* parent, const char* text)
{
    HWND h = w->h;
    Qt::FocusPolicy tabFocus = (w->style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus;
    switch (w->type) {
    case Type::ListBox: return make_list(w, parent);
    case Type::Edit: {
        auto* e = new QLineEdit(parent);
        e->setFrame(w->style & WS_BORDER);
        e->setAlignment(Qt::AlignLeft);
        e->setFocusPolicy(tabFocus);
        e->setText(qstr(text));
        return e;
    }
    case Type::Static: {
        auto* l = new QLabel(parent);
        l->setFocusPolicy(Qt::NoFocus);
        int kind = int(w->style & 0x0F);
        if (kind == SS_ICON) {
            l->setPixmap(icon_pixmap(LoadIcon(w->inst, text)));
            l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            return l;
        }
        l->setTextFormat(Qt::RichText);
        l->setWordWrap(true);
        l->setAlignment((kind == SS_CENTER ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
        l->setText(label_text(text ? text : ""));
        return l;
    }
    case Type::Button: {
        auto* b = new QPushButton(parent);
        b->setAutoDefault(false);
        b->setDefault((w->style & 0x0F) == BS_DEFPUSHBUTTON);
        b->setFocusPolicy(tabFocus);
        button_text(b, text ? text : "");
        QObject::connect(b, &QPushButton::clicked, b, [h] {
            if (Wnd* x = wnd(h)) notify_parent(x, BN_CLICKED, false);
        });
        return b;
    }
    default: return nullptr;
    }
}

LONG control_proc(Wnd* w, UINT msg, WPARAM wp, LPARAM lp)
{
    if (!w->frame) return DefWindowProc(w->h, msg, wp, lp);
    switch (msg) {
    // Keys reach a control only when their message is dispatched; the
    // characters they make come with them.
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP: replay_key(w, wp, lp); return 0;
    }
    switch (w->type) {
    case Type::ListBox: return list_proc(w, msg, wp, lp);
    case Type::Edit: return edit_proc(w, msg, wp, lp);
    default: return DefWindowProc(w->h, msg, wp, lp);
    }
}

bool takes_focus(Wnd* w)
{
    if (!w || !w->frame || w->frame->isHidden()) return false;
    return w->type == Type::Edit || w->type == Type::ListBox || w->type == Type::Button;
}

}  // namespace winl
