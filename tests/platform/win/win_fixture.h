// A small program for the window tests: its resources (a menu with pop-ups,
// separators, grayed items and key hints; an accelerator table; an icon;
// dialog templates), a window class whose procedure records every message,
// and helpers that run the queue.
#pragma once

#include "winapi.h"
#include "wintest.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QWidget>

#include <functional>
#include <vector>

namespace fixture {

struct Msg {
    HWND hwnd;
    UINT msg;
    WPARAM wp;
    LPARAM lp;
};

// Messages the test window procedure has seen, in order.
extern std::vector<Msg> seen;
// Returns how many of the recorded messages have number msg.
int count(UINT msg);
// The recorded messages with number msg.
std::vector<Msg> only(UINT msg);

extern const RESOURCE_TABLE resources;
extern ICONDATA icon;

// Commands of the test menu; 102 and 201 are grayed.
enum { CMD_OPEN = 101, CMD_GRAYED = 102, CMD_EXIT = 105, CMD_CUT = 201, CMD_PASTE = 203 };

class WinTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    // The main window: class "TestWClass" with the test menu, not shown.
    HWND make_main();
    // Runs the queue until cond holds or ms milliseconds passed.
    bool pump_until(const std::function<bool()>& cond, int ms = 3000);
    void drain() { WinTestDrain(1000); }

    HINSTANCE inst = 0;
    HWND main = 0;
};

// Calls f from inside the running modal loop, soon.
void later(int ms, std::function<void()> f);

}  // namespace fixture
