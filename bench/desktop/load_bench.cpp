// Loading the largest file the desktop edition takes (32,767 bytes, 941
// entries) into the main window's list: the read, the walk, the sorted adds
// and the first paint of the list. Headless (offscreen), in the layer's own
// start-up, with the program's real main window.
#include <benchmark/benchmark.h>

#include <QAbstractScrollArea>
#include <QEvent>
#include <QObject>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "memgen.h"
#include "opendlg.h"
#include "resources.h"
#include "varonel.h"
#include "windmain.h"
#include "winapi.h"
#include "wintest.h"

namespace {

std::string g_file;

// Counts the paints of the list's visible area, so that a load that leaves
// the painting for later does not pass for a fast one.
struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
} g_paints;

// 700 logical and 240 numeric entries under names in scrambled order, and
// one character entry that brings the file to exactly 32,767 bytes.
std::string Description()
{
    std::string d;
    for (int i = 0; i < 940; ++i) {
        int n = (i * 577) % 940;  // a permutation: names do not come sorted
        char name[12];
        std::snprintf(name, sizeof name, "%s%04d", n % 3 ? "FLAG" : "AMOUNT", n);
        d += i < 700 ? std::string("L ") + name + " T\n"
                     : std::string("N ") + name + " " + std::to_string(n * 1.25) + "\n";
    }
    d += "C NOTE repeat=33 \"x\"\neof\n";
    return d;
}

void BM_LoadLargestFile(benchmark::State& state)
{
    size_t lines = 0;
    auto* area = qobject_cast<QAbstractScrollArea*>(WinTestWidget(hWndList));
    if (!area) {
        state.SkipWithError("the list is no scroll area");
        return;
    }
    area->viewport()->installEventFilter(&g_paints);
    int unpainted = 0;
    for (auto _ : state) {
        int before = g_paints.paints;
        hMemFile = OpenFile(g_file.c_str(), &OpenInfo, OF_READ);
        MemFileStat.st_size = _llseek(hMemFile, 0, 2);
        _llseek(hMemFile, 0, 0);
        LoadMemFile(hWndMain);
        lines = (size_t)WinTestListCount(hWndList);
        if (g_paints.paints == before) ++unpainted;
    }
    area->viewport()->removeEventFilter(&g_paints);
    if (lines != 941) state.SkipWithError("not every line was loaded");
    if (unpainted) state.SkipWithError("a load ended before the list was painted");
    state.counters["lines"] = (double)lines;
}
BENCHMARK(BM_LoadLargestFile)->Unit(benchmark::kMillisecond)->UseRealTime();

int RunBenchmarks(HINSTANCE hInstance, HINSTANCE, LPSTR, int)
{
    std::vector<unsigned char> bytes;
    std::string error;
    if (!memgen(Description(), bytes, error) || bytes.size() != 32767) {
        std::fprintf(stderr, "fixture: %s (%zu bytes)\n", error.c_str(), bytes.size());
        return 1;
    }
    g_file = (std::filesystem::temp_directory_path() / "varonel-bench-load.mem").string();
    std::ofstream(g_file, std::ios::binary)
        .write((const char*)bytes.data(), (std::streamsize)bytes.size());
    lstrcpy(szCurrentFile, "LOAD.MEM");

    if (!InitMainClass(hInstance) || !InitMainWindow(hInstance, SW_SHOWNORMAL)) return 1;
    WinTestDrain(1000);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DestroyWindow(hWndMain);
    std::filesystem::remove(g_file);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    return WinStart(argc, argv, &VaronelResources, RunBenchmarks);
}
