// The list box filled the way a load fills it: 1,000 lines of 60
// characters added one by one with redrawing off, then shown and painted.
#include "winapi.h"
#include "wintest.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Makes the one QApplication a process may have, on the first call. The argument count and array
// are static because Qt keeps referring to them for as long as the application lives.
QApplication* app()
{
    static int argc = 1;
    static char name[] = "bench_win_listbox";
    static char* argv[] = {name, nullptr};
    static QApplication* a = [] {
        // The platform and the desktop settings switch must both be set before the application is
        // constructed, as Qt reads them then.
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        QGuiApplication::setDesktopSettingsAware(false);
        auto* x = new QApplication(argc, argv);
        WinTestPinLook();
        return x;
    }();
    return a;
}

// Counts the paints of the list's viewport, to be sure each pass painted.
class PaintCount : public QObject {
  public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        // Adds 1 for a paint and 0 for anything else; returning false lets the event go on to the
        // viewport.
        paints += e->type() == QEvent::Paint;
        return false;
    }
};

LONG BENCHPROC(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

// Lines shaped like entry lines: a padded name, tabs, a value; in an order
// that makes the sorted inserts land all over the list.
std::vector<std::string> make_lines()
{
    std::vector<std::string> out;
    // A fixed seed, so each run inserts the same lines in the same order and results can be
    // compared.
    uint32_t seed = 12345;
    for (int i = 0; i < 1000; ++i) {
        // Unsigned arithmetic, so the overflow wraps modulo 2^32 and is well defined.
        seed = seed * 1103515245u + 12345u;
        char name[11];
        for (int k = 0; k < 10; ++k) name[k] = char('A' + (seed >> (k + 3)) % 26);
        name[10] = '\0';
        // The name and this text come to 26 characters; the loop adds 33 and the closing quote
        // makes 60.
        std::string s = std::string(name) + "  \t( C,  40)\t  '";
        while (s.size() < 59) s += char('a' + (seed >> (s.size() % 20 + 2)) % 26);
        s += '\'';
        out.push_back(s);
    }
    return out;
}

void BM_ListBoxAdd1000ThenPaint(benchmark::State& state)
{
    app();
    WNDCLASS wc{};
    wc.lpfnWndProc = BENCHPROC;
    wc.hbrBackground = HBRUSH(COLOR_APPWORKSPACE + 1);
    wc.lpszClassName = "BenchClass";
    RegisterClass(&wc);
    HWND main =
        CreateWindow("BenchClass", "Bench", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, 0, 0, 0, nullptr);
    RECT r;
    GetClientRect(main, &r);
    HWND list = CreateWindow("Listbox", nullptr,
                             WS_CHILD | WS_VSCROLL | WS_HSCROLL | LBS_USETABSTOPS | LBS_SORT, 0, 0,
                             r.right, r.bottom, main, HMENU(401), 0, nullptr);
    ShowWindow(main, SW_SHOW);
    UpdateWindow(main);
    WinTestDrain(1000);
    const std::vector<std::string> lines = make_lines();
    PaintCount count;
    // A Qt scroll area paints its contents on its viewport, a child widget, so the counter has to
    // be installed there.
    QWidget* vp =
        WinTestWidget(list)->findChild<QWidget*>(QStringLiteral("qt_scrollarea_viewport"));
    if (!vp) {
        state.SkipWithError("no viewport");
        return;
    }
    vp->installEventFilter(&count);
    for (auto _ : state) {
        // Off while the list is emptied and refilled, so that the single adds are not each
        // painted.
        SendMessage(list, WM_SETREDRAW, FALSE, 0);
        SendMessage(list, LB_RESETCONTENT, 0, 0);
        for (const auto& l : lines) SendMessage(list, LB_ADDSTRING, 0, LPARAM(l.c_str()));
        SendMessage(list, WM_SETREDRAW, TRUE, 0);
        ShowWindow(list, SW_SHOW);
        // Asks for the paint inside the timed part, so that its cost is measured with the adds.
        UpdateWindow(list);
        // The checks and the reset for the next pass are not timed.
        state.PauseTiming();
        if (WinTestListCount(list) != 1000) state.SkipWithError("lines missing");
        if (count.paints == 0) state.SkipWithError("not painted");
        // Reset on each pass, or one early paint would satisfy the check for all later ones.
        count.paints = 0;
        // Hidden again so that the next pass has to show and paint the list anew, and the drain
        // keeps leftover events out of its time.
        WinTestShowWindow(list, SW_HIDE);
        WinTestDrain(1000);
        state.ResumeTiming();
    }
    vp->removeEventFilter(&count);
    WinTestReset();
}
BENCHMARK(BM_ListBoxAdd1000ThenPaint)->Unit(benchmark::kMillisecond);

}  // namespace
