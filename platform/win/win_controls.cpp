// The built-in controls: list box, edit, static and push button, each a
// toolkit widget driven by its control messages.
#include "win_internal.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>

#include <algorithm>

namespace winl {

// ---------------------------------------------------------------------------
// List box
// ---------------------------------------------------------------------------

namespace {

struct ControlState {
    int listLimit = 32767;  // lines per list box: the most a 16-bit index counts
} ctl;

struct Line {
    std::string text;
    int kind;  // 0 a plain line; from the directory lister: 1 a file, 2 a directory
};

// The LBS_SORT order: letters compare as lower case, then plain bytes
// decide between texts that are otherwise equal.
bool line_less(const std::string& a, const std::string& b)
{
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        int ca = uint8_t(a[i]), cb = uint8_t(b[i]);
        if (ca >= 'A' && ca <= 'Z') ca += 32;
        if (cb >= 'A' && cb <= 'Z') cb += 32;
        if (ca != cb) return ca < cb;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
}

class ListModel : public QAbstractListModel {
  public:
    std::vector<Line> lines;
    int rowCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : int(lines.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid() || size_t(index.row()) >= lines.size())
            return QVariant();
        return QString::fromLatin1(lines[size_t(index.row())].text.c_str(),
                                   qsizetype(lines[size_t(index.row())].text.size()));
    }
    void insert_at(int row, Line l)
    {
        beginInsertRows(QModelIndex(), row, row);
        lines.insert(lines.begin() + row, std::move(l));
        endInsertRows();
    }
    void remove_at(int row)
    {
        beginRemoveRows(QModelIndex(), row, row);
        lines.erase(lines.begin() + row);
        endRemoveRows();
    }
    void clear()
    {
        beginResetModel();
        lines.clear();
        endResetModel();
    }
};

// Draws a line with its TAB characters expanded to the next tab stop, one
// every 32 dialog units from the start of the text.
class TabDelegate : public QStyledItemDelegate {
  public:
    TabDelegate(QObject* parent, bool tabs) : QStyledItemDelegate(parent), tabs(tabs) {}
    bool tabs;
    static constexpr int margin = 2;

    int tab_width() const { return std::max(1, du_x(32)); }

    int text_width(const QFontMetrics& fm, const QString& s) const
    {
        int x = 0;
        const QStringList parts = s.split(QLatin1Char('\t'));
        for (int i = 0; i < parts.size(); ++i) {
            x += fm.horizontalAdvance(parts[i]);
            if (i + 1 < parts.size())
                x = tabs ? (x / tab_width() + 1) * tab_width() : x + fm.horizontalAdvance(' ');
        }
        return x;
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        QStyleOptionViewItem o = option;
        initStyleOption(&o, index);
        QString text = o.text;
        o.text.clear();
        const QWidget* w = o.widget;
        QStyle* style = w ? w->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &o, p, w);
        p->save();
        p->setFont(o.font);
        bool sel = o.state & QStyle::State_Selected;
        p->setPen(
            o.palette.color(QPalette::Normal, sel ? QPalette::HighlightedText : QPalette::Text));
        QFontMetrics fm(o.font);
        int left = o.rect.left() + margin;
        int base = o.rect.top() + (o.rect.height() - fm.height()) / 2 + fm.ascent();
        int x = 0;
        const QStringList parts = text.split(QLatin1Char('\t'));
        for (int i = 0; i < parts.size(); ++i) {
            p->drawText(left + x, base, parts[i]);
            x += fm.horizontalAdvance(parts[i]);
            if (i + 1 < parts.size())
                x = tabs ? (x / tab_width() + 1) * tab_width() : x + fm.horizontalAdvance(' ');
        }
        p->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QFontMetrics fm(option.font);
        return QSize(text_width(fm, index.data().toString()) + 2 * margin, fm.height());
    }
};

}  // namespace

struct ListState {
    ListModel* model = nullptr;
    QListView* view = nullptr;
    bool sorted = false;
    bool notify = false;
    int quiet = 0;  // changes made by messages tell the parent nothing
};

Wnd::Wnd() = default;
Wnd::~Wnd() = default;

namespace {

void notify_parent(Wnd* w, WORD code, bool now)
{
    if (!w->child) return;
    LPARAM lp = MAKELONG(w->h, code);
    if (now)
        SendMessage(w->parent, WM_COMMAND, w->id, lp);
    else
        PostMessage(w->parent, WM_COMMAND, w->id, lp);
}

QWidget* make_list(Wnd* w, QWidget* parent)
{
    w->list = std::make_unique<ListState>();
    ListState* s = w->list.get();
    s->sorted = w->style & LBS_SORT;
    s->notify = w->style & LBS_NOTIFY;
    auto* v = new QListView(parent);
    s->view = v;
    s->model = new ListModel();
    s->model->setParent(v);
    v->setModel(s->model);
    v->setItemDelegate(new TabDelegate(v, w->style & LBS_USETABSTOPS));
    v->setUniformItemSizes(true);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setTextElideMode(Qt::ElideNone);
    // No horizontal extent is ever set, so there is nothing to scroll to.
    v->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    v->setVerticalScrollBarPolicy((w->style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded
                                                          : Qt::ScrollBarAlwaysOff);
    v->setFrameShape((w->style & WS_BORDER) ? QFrame::StyledPanel : QFrame::NoFrame);
    v->setFocusPolicy(Qt::StrongFocus);
    HWND h = w->h;
    QObject::connect(v->selectionModel(), &QItemSelectionModel::selectionChanged, v, [h] {
        Wnd* x = wnd(h);
        if (x && x->list && x->list->notify && !x->list->quiet)
            notify_parent(x, LBN_SELCHANGE, false);
    });
    QObject::connect(v, &QAbstractItemView::doubleClicked, v, [h] {
        Wnd* x = wnd(h);
        if (x && x->list && x->list->notify) notify_parent(x, LBN_DBLCLK, false);
    });
    return v;
}

int list_add(Wnd* w, const char* text, int kind)
{
    ListState* s = w->list.get();
    if (!text) return LB_ERR;
    if (int(s->model->lines.size()) >= ctl.listLimit) {
        notify_parent(w, LBN_ERRSPACE, true);
        return LB_ERRSPACE;
    }
    std::string t(text);
    auto& lines = s->model->lines;
    int row = int(lines.size());
    if (s->sorted)
        row = int(std::upper_bound(
                      lines.begin(), lines.end(), t,
                      [](const std::string& a, const Line& b) { return line_less(a, b.text); }) -
                  lines.begin());
    ++s->quiet;
    s->model->insert_at(row, Line{std::move(t), kind});
    --s->quiet;
    return row;
}

int selected_row(ListState* s)
{
    QModelIndexList sel = s->view->selectionModel()->selectedIndexes();
    return sel.isEmpty() ? LB_ERR : sel.first().row();
}

void deliver_char(Wnd* w, int c)
{
    if (!w->frame || c <= 0 || c > 0xFF) return;
    int key = c == 8 ? Qt::Key_Backspace : c == 13 ? Qt::Key_Return : 0;
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, key ? QString() : QString(QChar(c)));
    QCoreApplication::sendEvent(w->frame, &e);
}

LONG list_proc(Wnd* w, UINT msg, WPARAM wp, LPARAM lp)
{
    ListState* s = w->list.get();
    auto& lines = s->model->lines;
    int idx = int(int16_t(wp));  // indexes are 16-bit, -1 for none
    switch (msg) {
    case LB_ADDSTRING: return list_add(w, reinterpret_cast<const char*>(lp), 0);
    case LB_DELETESTRING:
        if (idx < 0 || size_t(idx) >= lines.size()) return LB_ERR;
        ++s->quiet;
        s->model->remove_at(idx);
        --s->quiet;
        return LONG(lines.size());
    case LB_RESETCONTENT:
        ++s->quiet;
        s->model->clear();
        --s->quiet;
        return 0;
    case LB_SETCURSEL:
        ++s->quiet;
        if (idx < 0 || size_t(idx) >= lines.size()) {
            s->view->selectionModel()->clearSelection();
            --s->quiet;
            return LB_ERR;
        } else {
            QModelIndex mi = s->model->index(idx);
            s->view->selectionModel()->setCurrentIndex(mi, QItemSelectionModel::ClearAndSelect);
            s->view->scrollTo(mi);
        }
        --s->quiet;
        return idx;
    case LB_GETCURSEL: return selected_row(s);
    case LB_GETCOUNT: return LONG(lines.size());
    case LB_GETTEXTLEN:
        if (idx < 0 || size_t(idx) >= lines.size()) return LB_ERR;
        return LONG(lines[size_t(idx)].text.size());
    case LB_GETTEXT: {
        if (idx < 0 || size_t(idx) >= lines.size() || !lp) return LB_ERR;
        const std::string& t = lines[size_t(idx)].text;
        return copy_out(t, reinterpret_cast<char*>(lp), int(t.size()) + 1);
    }
    case WM_SETREDRAW:
        s->view->setUpdatesEnabled(wp != 0);
        if (wp) s->view->viewport()->update();
        return 0;
    default: return DefWindowProc(w->h, msg, wp, lp);
    }
}

// ---------------------------------------------------------------------------
// Edit, static, button
// ---------------------------------------------------------------------------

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
        int start = LOWORD(lp), end = HIWORD(lp);
        if (start == 0xFFFF) {  // no selection
            e->deselect();
            return TRUE;
        }
        start = std::min(start, len);
        end = std::min(end, len);
        if (end < start) std::swap(start, end);
        e->setSelection(start, end - start);
        return TRUE;
    }
    case EM_GETSEL: {
        int a = e->hasSelectedText() ? int(e->selectionStart()) : e->cursorPosition();
        int b = e->hasSelectedText() ? int(e->selectionEnd()) : a;
        return MAKELONG(a, b);
    }
    case EM_LIMITTEXT: e->setMaxLength(wp ? int(wp) : 32767); return 0;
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
    switch (w->type) {
    case Type::ListBox: return make_list(w, parent);
    case Type::Edit: {
        auto* e = new QLineEdit(parent);
        e->setFrame(w->style & WS_BORDER);
        int a = int(w->style & 3);
        e->setAlignment(a == ES_CENTER  ? Qt::AlignHCenter
                        : a == ES_RIGHT ? Qt::AlignRight
                                        : Qt::AlignLeft);
        e->setFocusPolicy((w->style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
        e->setText(qstr(text));
        return e;
    }
    case Type::Static: {
        auto* l = new QLabel(parent);
        l->setFocusPolicy(Qt::NoFocus);
        int kind = int(w->style & 0x0F);
        if (kind == SS_ICON) {
            HICON icon = LoadIcon(w->inst, text);
            l->setPixmap(icon_pixmap(icon));
            l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            return l;
        }
        l->setTextFormat(Qt::RichText);
        l->setWordWrap(true);
        l->setAlignment((kind == SS_CENTER  ? Qt::AlignHCenter
                         : kind == SS_RIGHT ? Qt::AlignRight
                                            : Qt::AlignLeft) |
                        Qt::AlignTop);
        l->setText(label_text(text ? text : ""));
        return l;
    }
    case Type::Button: {
        auto* b = new QPushButton(parent);
        b->setAutoDefault(false);
        b->setDefault((w->style & 0x0F) == BS_DEFPUSHBUTTON);
        b->setFocusPolicy((w->style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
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
    bool types_text = w->type == Type::ListBox || w->type == Type::Edit;
    switch (msg) {
    // Keys reach a control only when their message is dispatched.
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP: replay_key(w, msg, wp, lp); return 0;
    case WM_CHAR:
        if (!types_text) break;
        if (!char_delivered(lp)) deliver_char(w, wp);
        return 0;
    }
    switch (w->type) {
    case Type::ListBox: return list_proc(w, msg, wp, lp);
    case Type::Edit: return edit_proc(w, msg, wp, lp);
    default: return DefWindowProc(w->h, msg, wp, lp);
    }
}

bool takes_focus(Wnd* w)
{
    if (!w || w->disabled || !w->frame || w->frame->isHidden()) return false;
    return w->type == Type::Edit || w->type == Type::ListBox || w->type == Type::Button;
}

int list_add_entry(HWND h, const std::string& text, int kind)
{
    Wnd* w = wnd(h);
    if (!w || !w->list) return LB_ERR;
    return list_add(w, text.c_str(), kind);
}

int list_entry_kind(HWND h, int index)
{
    Wnd* w = wnd(h);
    if (!w || !w->list || index < 0 || size_t(index) >= w->list->model->lines.size()) return -1;
    return w->list->model->lines[size_t(index)].kind;
}

void list_set_limit(int n) { ctl.listLimit = n < 0 ? ControlState{}.listLimit : n; }

}  // namespace winl

void WinTestSetListBoxLimit(int nMaxLines) { winl::list_set_limit(nMaxLines); }
