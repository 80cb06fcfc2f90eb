// A toolkit input plugin that plays a user at the real, unchanged varonel
// program: loaded by the toolkit itself when asked for with
//   QT_PLUGIN_PATH=<dir holding generic/> QT_QPA_GENERIC_PLUGINS=varonel_driver:<script>
// Scripts (steps separated by ';', since the toolkit splits its list at ','):
//   close            close the main window as its Close button does
//   exit             choose File, Exit
//   open=NAME        File, Open..., type NAME, Enter; waits for the load
//   shot=PATH        save a picture of the top window (dialog, box or main)
//   dialog           File, Open... and wait for the dialog (left open)
//   about            File, About Varonel... and wait for the box (left open)
//   key=NAME         press a key on the focus widget: Return, Escape, PgDown,
//                    PgUp, Home, End
//   report=PATH      once the top window (a box or dialog on top, else the
//                    main window) is on the screen, write what it shows:
//                      platform NAME     the toolkit's display platform
//                      caption TEXT
//                      then in order, for each visible control:
//                      text TEXT | edit TEXT | button TEXT | line TEXT (a list's)
//   box=PATH         wait for a message box, write "caption TEXT" and
//                    "text TEXT", press OK and wait until it is gone
// Texts are written in UTF-8 as the toolkit shows them; mnemonics dropped.
// A script that does not finish within 30 seconds ends the program with 99.
#include <QAbstractItemModel>
#include <QApplication>
#include <QFile>
#include <QGenericPlugin>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <cstdlib>

namespace {

const char szMainTitle[] = "Varonel Display Mem Files";

QString Plain(QString text)
{
    int tab = text.indexOf('\t');
    if (tab >= 0) text.truncate(tab);
    return text.remove('&');
}

QWidget* MainWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->findChild<QMenuBar*>()) return w;
    return nullptr;
}

bool OnScreen(QWidget* w)
{
    return w->isVisible() && w->windowHandle() && w->windowHandle()->isExposed();
}

// The visible controls under w, in the order they were made (the
// template's order in a dialog).
void Controls(QWidget* w, QStringList& out)
{
    for (QObject* o : w->children()) {
        auto* c = qobject_cast<QWidget*>(o);
        if (!c || !c->isVisibleTo(w) || c->isWindow() || qobject_cast<QMenuBar*>(c)) continue;
        if (auto* l = qobject_cast<QLabel*>(c)) {
            if (l->pixmap().isNull())
                out << "text " + (l->textFormat() == Qt::PlainText
                                      ? l->text()
                                      : QTextDocumentFragment::fromHtml(l->text()).toPlainText());
        } else if (auto* e = qobject_cast<QLineEdit*>(c)) {
            out << "edit " + e->text();
        } else if (auto* b = qobject_cast<QPushButton*>(c)) {
            out << "button " + Plain(b->text());
        } else if (auto* v = qobject_cast<QListView*>(c)) {
            QAbstractItemModel* m = v->model();
            for (int r = 0; m && r < m->rowCount(v->rootIndex()); ++r)
                out << "line " + m->index(r, 0, v->rootIndex()).data().toString();
            continue;
        }
        Controls(c, out);
    }
}

void Write(const QString& path, const QStringList& lines)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        f.write((lines.join('\n') + '\n').toUtf8()) < 0)
        fprintf(stderr, "varonel_driver: cannot write %s\n", qPrintable(path));
}

class Driver : public QObject {
  public:
    explicit Driver(const QString& script) : steps_(script.split(';', Qt::SkipEmptyParts))
    {
        connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
        timer_.start(20);
        QTimer::singleShot(30000, [] {
            fprintf(stderr, "varonel_driver: the script did not finish\n");
            std::_Exit(99);
        });
    }

  private:
    // One phase of the current step per tick; true when the step is done.
    bool Step(const QString& step)
    {
        QWidget* main = MainWindow();
        if (!main) return false;
        QString verb = step.section('=', 0, 0), arg = step.section('=', 1);
        if (verb == "close") {
            QTimer::singleShot(0, main, [main] { main->close(); });
            return true;
        }
        if (verb == "exit") return Menu(main, "File", "Exit");
        if (verb == "dialog") return Menu(main, "File", "Open...") && TopTitle("Open ");
        if (verb == "about")
            return Menu(main, "File", "About Varonel...") && TopTitle("About Varonel");
        if (verb == "open") {
            if (phase_ < 2) {
                Menu(main, "File", "Open...");
                return false;
            }
            if (phase_ == 2) {
                if (!TopTitle("Open ")) return false;
                QWidget* edit = QApplication::focusWidget();
                if (!edit) return false;
                QTest::keyClick(edit, Qt::Key_End);
                QTest::keyClick(edit, Qt::Key_Home, Qt::ShiftModifier);
                QTest::keyClicks(edit, arg);
                QTest::keyClick(edit, Qt::Key_Return);
                phase_ = 3;
                return false;
            }
            // Loaded: the main window's list is shown and nothing is modal.
            QListView* list = main->findChild<QListView*>();
            return !QApplication::activeModalWidget() && list && list->isVisible();
        }
        if (verb == "shot") {
            QWidget* top = QApplication::activeModalWidget();
            QWidget* w = top ? top : main;
            QApplication::processEvents();
            if (!w->grab().save(arg))
                fprintf(stderr, "varonel_driver: cannot save %s\n", qPrintable(arg));
            return true;
        }
        if (verb == "report") {
            QWidget* top = QApplication::activeModalWidget();
            QWidget* w = top ? top : main;
            if (!OnScreen(w)) return false;
            QStringList lines = {"platform " + QGuiApplication::platformName(),
                                 "caption " + w->windowTitle()};
            Controls(w, lines);
            Write(arg, lines);
            return true;
        }
        if (verb == "box") {
            if (phase_ == 0) {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!box || !OnScreen(box)) return false;
                Write(arg, {"caption " + box->windowTitle(), "text " + box->text()});
                QAbstractButton* ok = nullptr;
                for (QAbstractButton* b : box->buttons())
                    if (Plain(b->text()) == "OK") ok = b;
                if (!ok) {
                    fprintf(stderr, "varonel_driver: the box has no OK button\n");
                    std::_Exit(97);
                }
                // The click ends the box's own loop: not inside this tick.
                QTimer::singleShot(0, ok, [ok] { QTest::mouseClick(ok, Qt::LeftButton); });
                box_ = box;
                phase_ = 1;
                return false;
            }
            return !box_ || !box_->isVisible();
        }
        if (verb == "key") {
            static const struct {
                const char* name;
                Qt::Key key;
            } keys[] = {{"Return", Qt::Key_Return},   {"Escape", Qt::Key_Escape},
                        {"PgDown", Qt::Key_PageDown}, {"PgUp", Qt::Key_PageUp},
                        {"Home", Qt::Key_Home},       {"End", Qt::Key_End}};
            QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : main;
            for (auto& k : keys)
                if (arg == k.name) QTest::keyClick(target, k.key);
            return true;
        }
        fprintf(stderr, "varonel_driver: unknown step %s\n", qPrintable(step));
        std::_Exit(98);
    }

    // Phase 0 opens the pop-up, phase 1 chooses the item; then true.
    bool Menu(QWidget* main, const QString& popup, const QString& item)
    {
        if (phase_ == 0) {
            QMenuBar* bar = main->findChild<QMenuBar*>();
            for (QAction* a : bar->actions())
                if (Plain(a->text()) == popup) {
                    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(a).center());
                    phase_ = 1;
                }
            return false;
        }
        if (phase_ == 1) {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) return false;
            for (QAction* a : menu->actions())
                if (Plain(a->text()) == item) {
                    QPoint at = menu->actionGeometry(a).center();
                    // The item's command may run a modal loop: not inside this tick.
                    QTimer::singleShot(
                        0, menu, [menu, at] { QTest::mouseClick(menu, Qt::LeftButton, {}, at); });
                    phase_ = 2;
                }
            return false;
        }
        return true;
    }

    static bool TopTitle(const char* title)
    {
        QWidget* top = QApplication::activeModalWidget();
        return top && top->isVisible() && top->windowTitle() == title;
    }

    void Tick()
    {
        if (next_ >= steps_.size()) return;
        if (!Step(steps_[next_])) return;
        ++next_;
        phase_ = 0;
    }

    QStringList steps_;
    QPointer<QWidget> box_;
    int next_ = 0;
    int phase_ = 0;
    QTimer timer_;
};

}  // namespace

class VaronelDriverPlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "varonel_driver.json")

  public:
    QObject* create(const QString& key, const QString& params) override
    {
        if (key.compare("varonel_driver", Qt::CaseInsensitive) != 0) return nullptr;
        return new Driver(params);
    }
};

#include "varonel_driver.moc"
