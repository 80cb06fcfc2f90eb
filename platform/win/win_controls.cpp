// The edit, static and push button controls, and what every control shares.
#include "win_internal.h"

#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

using namespace winl;

namespace {

LONG edit_proc(Wnd* w, UINT msg, WPARAM wp, LPARAM lp)
{
    auto* e = static_cast<QLineEdit*>(w->frame.data());
    switch (msg) {
    case WM_GETTEXT:
        return copy_out(name_bytes(e->text()), reinterpret_cast<char*>(lp), int(wp));
    case WM_GETTEXTLENGTH:
        return LONG(name_bytes(e->text()).size());
    case EM_SETSEL: {
        int len = int(e->text().size());
        int start = std::min(int(LOWORD(lp)), len), end = std::min(int(HIWORD(lp)), len);
        e->setSelection(start, end - start);
        return TRUE;
    }
    default:
        return DefWindowProc(w->h, msg, wp, lp);
    }
}

// A static's text as rich text: "&x" underlines x, "&&" is one '&'.
QString label_text(const std::string& t)
{
    QString out;
    // A static may show a directory's name: read as names are.
    const QString text = lines_text(t, QStringLiteral("\n"));
    for (qsizetype i = 0; i < text.size(); ++i) {
        bool marked = text[i] == '&' && i + 1 < text.size();
        if (marked) ++i;
        QString c = QString(text[i]).toHtmlEscaped();
        if (!marked && text[i] == '\n') c = QStringLiteral("<br>");
        out += marked && text[i] != '&' ? QStringLiteral("<u>") + c + QStringLiteral("</u>") : c;
    }
    return out;
}

}  // namespace

void winl::notify_parent(Wnd* w, WORD code, bool now)
{
    LPARAM lp = MAKELONG(w->h, code);
    if (now)
        SendMessage(w->parent, WM_COMMAND, w->id, lp);
    else
        post(w->parent, WM_COMMAND, w->id, lp);
}

void winl::apply_text(Wnd* w)
{
    QWidget* f = w->frame;
    QString text = qstr(w->text.c_str());
    // A caption and an edit field hold file names (the caption the file
    // loaded, the Open dialog's field the name chosen): read as names are.
    if (!w->child) {
        f->setWindowTitle(name_text(w->text));
    } else if (w->type == Type::Static && (w->style & 0x0F) != SS_ICON) {
        static_cast<QLabel*>(f)->setText(label_text(w->text));
    } else if (w->type == Type::Edit) {
        static_cast<QLineEdit*>(f)->setText(name_text(w->text));
    } else if (w->type == Type::ListBox) {
        // Not shown: a list box's text is its name for a screen reader.
        f->setAccessibleName(name_text(w->text));
    } else if (w->type == Type::Button) {
        static_cast<QPushButton*>(f)->setText(text);
        // The dialog's own key handling acts on mnemonics, in template order.
        static_cast<QPushButton*>(f)->setShortcut(QKeySequence());
    }
}

QWidget* winl::make_control(Wnd* w, QWidget* parent)
{
    Qt::FocusPolicy tabFocus = (w->style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus;
    if (w->type == Type::ListBox) return make_list(w, parent);
    if (w->type == Type::Edit) {
        auto* e = new QLineEdit(parent);
        e->setFrame(w->style & WS_BORDER);
        e->setAlignment(Qt::AlignLeft);
        e->setFocusPolicy(tabFocus);
        return e;
    }
    if (w->type == Type::Static) {
        auto* l = new QLabel(parent);
        l->setFocusPolicy(Qt::NoFocus);
        int kind = int(w->style & 0x0F);
        if (kind == SS_ICON) {
            l->setPixmap(icon_pixmap(LoadIcon(w->inst, w->text.c_str())));
            l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            return l;
        }
        l->setTextFormat(Qt::RichText);
        l->setWordWrap(true);
        l->setAlignment((kind == SS_CENTER ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
        return l;
    }
    auto* b = new QPushButton(parent);
    b->setAutoDefault(false);
    b->setDefault((w->style & 0x0F) == BS_DEFPUSHBUTTON);
    b->setFocusPolicy(tabFocus);
    QObject::connect(b, &QPushButton::clicked, b, [h = w->h] {
        if (Wnd* x = wnd(h)) notify_parent(x, BN_CLICKED, false);
    });
    return b;
}

LONG winl::control_proc(Wnd* w, UINT msg, WPARAM wp, LPARAM lp)
{
    // Keys reach a control only when their message is dispatched.
    if (msg == WM_KEYDOWN || msg == WM_KEYUP || msg == WM_SYSKEYDOWN || msg == WM_SYSKEYUP) {
        replay_key(w, wp, lp);
        return 0;
    }
    if (w->type == Type::ListBox) return list_proc(w, msg, wp, lp);
    if (w->type == Type::Edit) return edit_proc(w, msg, wp, lp);
    return DefWindowProc(w->h, msg, wp, lp);
}

bool winl::takes_focus(Wnd* w)
{
    if (!w || !w->frame || w->frame->isHidden()) return false;
    return w->type == Type::Edit || w->type == Type::ListBox || w->type == Type::Button;
}
