// The list box: a list view over lines of its own, sorted adds, tab stops.
#include "name_match.h"
#include "list_order.h"
#include "win_internal.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QListView>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>

using namespace winl;

// The binary search in list_add needs a strict order here: a line must never come before itself,
// and a sorted list keeps its order only while its lines are placed by this same comparison.
bool winl::sort_less(const std::string& a, const std::string& b)
{
    return list_order_less(a.data(), a.size(), b.data(), b.size());
}

namespace {

struct Line {
    std::string text;
    int kind;  // 0 a plain line; from the directory lister: 1 a file, 2 a directory
};

// The lines of a list box, shown by its view (the control's widget).
class ListModel : public QAbstractListModel {
  public:
    std::vector<Line> lines;
    // Raised around a change and lowered after it; while it is above zero, the selectionChanged
    // handler in make_list stays silent.
    int quiet = 0;  // changes made by messages tell the parent nothing

    // Where each part between TABs starts, the same for every line: the
    // tab stop after the widest part before it in any line, so that the
    // columns line up whatever a name's or a value's width. Worked out
    // again after the lines change.
    const std::vector<int>& stops(const QFontMetrics& fm, int tab) const
    {
        if (!stopsStale && tab == stopsTab && fm.height() == stopsHeight &&
            fm.averageCharWidth() == stopsAvg)
            return columnStops;
        std::vector<int> widest;
        for (const Line& l : lines) {
            const QStringList parts = qstr(l.text.c_str()).split(QLatin1Char('\t'));
            if (widest.size() + 1 < size_t(parts.size())) widest.resize(size_t(parts.size()) - 1);
            for (qsizetype i = 0; i + 1 < parts.size(); ++i)
                widest[size_t(i)] = std::max(widest[size_t(i)], fm.horizontalAdvance(parts[i]));
        }
        columnStops.assign(1, 0);
        for (int w : widest) columnStops.push_back((columnStops.back() + w) / tab * tab + tab);
        stopsStale = false;
        stopsTab = tab;
        stopsHeight = fm.height();
        stopsAvg = fm.averageCharWidth();
        return columnStops;
    }

    int rowCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : int(lines.size());
    }
    // A line is shown as its bytes; a directory listing's names as names
    // are read, whole in a tooltip too, where the list is narrower than a
    // long name.
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (size_t(index.row()) >= lines.size()) return QVariant();
        const Line& l = lines[size_t(index.row())];
        if (role == Qt::DisplayRole) return l.kind ? name_text(l.text) : qstr(l.text.c_str());
        if (role == Qt::ToolTipRole && l.kind) return name_text(l.text);
        return QVariant();
    }
    void insert_at(int row, Line l)
    {
        beginInsertRows(QModelIndex(), row, row);
        lines.insert(lines.begin() + row, std::move(l));
        stopsStale = true;
        endInsertRows();
    }
    void clear()
    {
        beginResetModel();
        lines.clear();
        stopsStale = true;
        endResetModel();
    }

  private:
    mutable std::vector<int> columnStops;
    mutable bool stopsStale = true;
    mutable int stopsTab = 0, stopsHeight = 0, stopsAvg = 0;
};

// Draws a line with its TAB characters expanded to tab stops, one every 32
// dialog units from the start of the text, each column at the same stop in
// every line (ListModel::stops).
class TabDelegate : public QStyledItemDelegate {
  public:
    TabDelegate(QObject* parent, bool tabs) : QStyledItemDelegate(parent), tabs(tabs) {}
    bool tabs;
    static constexpr int margin = 2;

    // Where each part between TABs starts, and the end of the last one.
    std::vector<int> stops(const QFontMetrics& fm, const QModelIndex& index,
                           const QStringList& parts) const
    {
        std::vector<int> at{0};
        const auto* m = static_cast<const ListModel*>(index.model());
        const std::vector<int>* columns = tabs ? &m->stops(fm, std::max(1, du_x(32))) : nullptr;
        for (int i = 0; i < parts.size(); ++i) {
            int x = at.back() + fm.horizontalAdvance(parts[i]);
            if (i + 1 < parts.size())
                x = columns && size_t(i) + 1 < columns->size() ? (*columns)[size_t(i) + 1]
                                                               : x + fm.horizontalAdvance(' ');
            at.push_back(x);
        }
        return at;
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        QStyleOptionViewItem o = option;
        initStyleOption(&o, index);
        const QStringList parts = o.text.split(QLatin1Char('\t'));
        o.text.clear();
        // The chosen line in the full highlight whether or not the window is
        // active, and the current line of a focused list outlined in it, so
        // that either is seen at a glance.
        bool sel = o.state & QStyle::State_Selected;
        bool current = (o.state & QStyle::State_HasFocus) && o.widget && o.widget->hasFocus();
        o.palette.setCurrentColorGroup(QPalette::Active);
        o.state &= ~QStyle::State_HasFocus;
        o.state |= QStyle::State_Active;
        const QWidget* w = o.widget;
        (w ? w->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &o, p, w);
        p->save();
        if (current) {
            QColor ring = o.palette.color(QPalette::Active,
                                          sel ? QPalette::HighlightedText : QPalette::Highlight);
            p->setPen(QPen(ring, 2));
            p->setBrush(Qt::NoBrush);
            p->drawRect(QRectF(o.rect).adjusted(1, 1, -1, -1));
        }
        p->setFont(o.font);
        p->setPen(
            o.palette.color(QPalette::Active, sel ? QPalette::HighlightedText : QPalette::Text));
        QFontMetrics fm(o.font);
        int left = o.rect.left() + margin;
        int base = o.rect.top() + (o.rect.height() - fm.height()) / 2 + fm.ascent();
        std::vector<int> at = stops(fm, index, parts);
        for (int i = 0; i < parts.size(); ++i) p->drawText(left + at[size_t(i)], base, parts[i]);
        p->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QFontMetrics fm(option.font);
        int width = stops(fm, index, index.data().toString().split(QLatin1Char('\t'))).back();
        return QSize(width + 2 * margin, fm.height());
    }
};

QListView* view_of(Wnd* w) { return static_cast<QListView*>(w->frame.data()); }

// Null for no window, another type of window, or a list box whose widget is already gone.
ListModel* model_of(Wnd* w)
{
    if (!w || w->type != Type::ListBox || !w->frame) return nullptr;
    return static_cast<ListModel*>(view_of(w)->model());
}

// Returns the new line's row, or LB_ERR or LB_ERRSPACE with the list unchanged. The window must be
// a list box with its widget alive, since the model is used without a test; list_add_entry checks
// that first.
int list_add(Wnd* w, const char* text, int kind)
{
    ListModel* m = model_of(w);
    if (!text) return LB_ERR;
    auto& lines = m->lines;
    int most = test_services && test_services->list_max_lines ? test_services->list_max_lines
                                                              : LIST_MAX_LINES;
    if (int(lines.size()) >= most) {
        notify_parent(w, LBN_ERRSPACE, true);
        return LB_ERRSPACE;
    }
    std::string t(text);
    auto at = lines.end();
    // Equal lines keep the order they were added in: one equal to rows 1 and 2 goes in at row 3.
    // Unsorted lists append.
    if (w->style & LBS_SORT)
        at = std::upper_bound(
            lines.begin(), lines.end(), t,
            [](const std::string& a, const Line& b) { return sort_less(a, b.text); });
    // Taken before the insertion, which invalidates the iterator.
    int row = int(at - lines.begin());
    ++m->quiet;
    m->insert_at(row, Line{std::move(t), kind});
    --m->quiet;
    return row;
}

}  // namespace

QWidget* winl::make_list(Wnd* w, QWidget* parent)
{
    auto* v = new QListView(parent);
    auto* m = new ListModel();
    // The view does not own a model it is given; as its child, the model is deleted with it.
    m->setParent(v);
    v->setModel(m);
    v->setItemDelegate(new TabDelegate(v, w->style & LBS_USETABSTOPS));
    // The view may measure one line for all, since the height in sizeHint depends on the font
    // alone.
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
    if (!(w->style & LBS_NOTIFY)) return v;
    // The selection model exists only after setModel. The handler keeps the handle and looks the
    // window up each time, as the record may be gone by then.
    QObject::connect(v->selectionModel(), &QItemSelectionModel::selectionChanged, v, [h = w->h, m] {
        if (Wnd* x = wnd(h); x && !m->quiet) notify_parent(x, LBN_SELCHANGE, false);
    });
    QObject::connect(v, &QAbstractItemView::doubleClicked, v, [h = w->h] {
        if (Wnd* x = wnd(h)) notify_parent(x, LBN_DBLCLK, false);
    });
    return v;
}

LONG winl::list_proc(Wnd* w, UINT msg, WPARAM wp, LPARAM lp)
{
    ListModel* m = model_of(w);
    QListView* v = view_of(w);
    switch (msg) {
    case LB_ADDSTRING:
        return list_add(w, reinterpret_cast<const char*>(lp), 0);
    case LB_RESETCONTENT:
        ++m->quiet;
        m->clear();
        --m->quiet;
        return 0;
    case LB_GETCURSEL: {
        QModelIndexList sel = v->selectionModel()->selectedIndexes();
        return sel.isEmpty() ? LB_ERR : sel.first().row();
    }
    case WM_SETREDRAW:
        v->setUpdatesEnabled(wp != 0);
        if (wp) v->viewport()->update();
        return 0;
    default:
        return DefWindowProc(w->h, msg, wp, lp);
    }
}

int winl::list_add_entry(HWND h, const std::string& text, int kind)
{
    Wnd* w = wnd(h);
    return model_of(w) ? list_add(w, text.c_str(), kind) : LB_ERR;
}

// On -1 the text is left untouched; 0 is a valid answer, a plain line.
int winl::list_line(HWND h, int row, std::string* text)
{
    ListModel* m = model_of(wnd(h));
    if (!m || row < 0 || size_t(row) >= m->lines.size()) return -1;
    *text = m->lines[size_t(row)].text;
    return m->lines[size_t(row)].kind;
}

// With nothing selected, LB_ERR is a negative row, which list_line turns into -1.
int winl::list_selection(HWND h, std::string* text)
{
    return model_of(wnd(h)) ? list_line(h, int(SendMessage(h, LB_GETCURSEL, 0, 0)), text) : -1;
}
