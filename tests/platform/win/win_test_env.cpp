// The application object every window test runs under: the offscreen
// platform, the pinned look.
#include "wintest.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>

// Qt and fontconfig keep caches for the life of the process; they are not
// leaks of ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\nleak:libQt6Core\nleak:libQt6Gui\nleak:libQt6Widgets\n"
           "leak:libglib\nleak:libdbus\n";
}

namespace {

class QtEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        QGuiApplication::setDesktopSettingsAware(false);
        app = new QApplication(argc, argv);
        WinTestPinLook();
    }
    void TearDown() override {
        WinTestReset();
        WinTestDrain(0);
        delete app;
        app = nullptr;
    }

  private:
    int argc = 1;
    char name[16] = "wintest";
    char* argv[2] = {name, nullptr};
    QApplication* app = nullptr;
};

::testing::Environment* const env = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace
