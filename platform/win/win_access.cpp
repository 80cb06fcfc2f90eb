// What assistive technology reads: the windows' roles, the menu items'
// names and shortcuts, and the controls' names from their labels.
#include "win_internal.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QWindow>

using namespace winl;

namespace {

const char kRole[] = "winl_role";  // on a frame: 1 a dialog, 2 a top-level window

// "&Open...\t^O": the text before the TAB without its mnemonic marks, and the
// shortcut after it as a reader names keys ("^O" is Ctrl+O).
QString item_name(const QString& text)
{
    QString name = text.left(text.indexOf(QLatin1Char('\t')));
    QString out;
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (name[i] == QLatin1Char('&') && i + 1 < name.size()) ++i;
        out += name[i];
    }
    return out;
}

QString item_shortcut(const QString& text)
{
    qsizetype tab = text.indexOf(QLatin1Char('\t'));
    if (tab < 0) return QString();
    QString keys = text.mid(tab + 1);
    if (keys.size() == 2 && keys[0] == QLatin1Char('^')) return QStringLiteral("Ctrl+") + keys[1];
    return keys;
}

// A command or pop-up of a menu bar or a menu. The toolkit's own item names
// itself by the whole text, the TAB and the shortcut's hint included.
class MenuItem : public QAccessibleInterface, public QAccessibleActionInterface {
  public:
    MenuItem(QWidget* owner, QAction* action) : owner(owner), action(action) {}

    bool isValid() const override { return owner && action; }
    QObject* object() const override { return action; }
    QWindow* window() const override { return owner ? owner->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override
    {
        return QAccessible::queryAccessibleInterface(owner.data());
    }
    QAccessibleInterface* child(int index) const override
    {
        return index == 0 && action->menu() ? QAccessible::queryAccessibleInterface(action->menu())
                                            : nullptr;
    }
    int childCount() const override { return action->menu() ? 1 : 0; }
    int indexOfChild(const QAccessibleInterface* c) const override
    {
        return c && action->menu() && c->object() == action->menu() ? 0 : -1;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) return item_name(action->text());
        if (t == QAccessible::Accelerator) return item_shortcut(action->text());
        return QString();
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        QRect r;
        if (auto* m = qobject_cast<QMenu*>(owner.data())) r = m->actionGeometry(action);
        if (auto* b = qobject_cast<QMenuBar*>(owner.data())) r = b->actionGeometry(action);
        return r.isValid() ? QRect(owner->mapToGlobal(r.topLeft()), r.size()) : QRect();
    }
    QAccessible::Role role() const override
    {
        return action->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.disabled = !action->isEnabled();
        s.focusable = !action->isSeparator();
        s.invisible = !action->isVisible() || !owner->isVisible();
        s.hasPopup = action->menu() != nullptr;
        QAction* active = nullptr;
        if (auto* m = qobject_cast<QMenu*>(owner.data())) active = m->activeAction();
        if (auto* b = qobject_cast<QMenuBar*>(owner.data())) active = b->activeAction();
        s.focused = s.selected = active == action;
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                 : nullptr;
    }

    QStringList actionNames() const override
    {
        if (!action->isEnabled() || action->isSeparator()) return {};
        return {action->menu() ? showMenuAction() : pressAction()};
    }
    void doAction(const QString& name) override
    {
        if (!actionNames().contains(name)) return;
        if (auto* b = qobject_cast<QMenuBar*>(owner.data())) {
            b->setActiveAction(action);
        } else if (auto* m = qobject_cast<QMenu*>(owner.data())) {
            if (action->menu()) {
                m->setActiveAction(action);
            } else {
                action->activate(QAction::Trigger);
            }
        }
    }
    QStringList keyBindingsForAction(const QString&) const override
    {
        QString keys = item_shortcut(action->text());
        return keys.isEmpty() ? QStringList() : QStringList{keys};
    }

  private:
    QPointer<QWidget> owner;
    QPointer<QAction> action;
};

QAccessibleInterface* factory(const QString&, QObject* o)
{
    if (auto* a = qobject_cast<QAction*>(o)) {
        for (QObject* owner : a->associatedObjects())
            if (qobject_cast<QMenu*>(owner) || qobject_cast<QMenuBar*>(owner))
                return new MenuItem(static_cast<QWidget*>(owner), a);
        return nullptr;
    }
    if (!o || !o->isWidgetType()) return nullptr;
    auto* w = static_cast<QWidget*>(o);
    int role = w->property(kRole).toInt();
    if (!role) return nullptr;
    return new QAccessibleWidget(w, role == 1 ? QAccessible::Dialog : QAccessible::Window);
}

}  // namespace

void winl::install_accessibility()
{
    static bool done;
    if (std::exchange(done, true)) return;
    QAccessible::installFactory(factory);
}

void winl::set_frame_role(QWidget* frame, bool dialog)
{
    frame->setProperty(kRole, dialog ? 1 : 2);
}

void winl::label_controls(Wnd* dlg)
{
    // A label names the control its mnemonic goes to: the next one in
    // template order that can take the focus.
    auto& kids = dlg->children;
    for (size_t i = 0; i < kids.size(); ++i) {
        Wnd* l = wnd(kids[i]);
        if (!l || l->type != Type::Static || (l->style & 0x0F) == SS_ICON || l->text.empty())
            continue;
        for (size_t j = i + 1; j < kids.size(); ++j) {
            Wnd* c = wnd(kids[j]);
            if (!c ||
                !(c->type == Type::Edit || c->type == Type::ListBox || c->type == Type::Button))
                continue;
            if (c->type != Type::Button) {
                // A buddy takes the mnemonic of the label's shown text as a
                // shortcut of its own: one with an "&&" shows "&amp;".
                if (l->text.find("&&") == std::string::npos)
                    static_cast<QLabel*>(l->frame.data())->setBuddy(c->frame);
                c->frame->setAccessibleName(item_name(qstr(l->text.c_str())));
            }
            break;
        }
    }
}
