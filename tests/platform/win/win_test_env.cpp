// The application object every window test runs under: the offscreen
// platform, the pinned look.
#include "wintest.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>

namespace {

class QtEnvironment : public ::testing::Environment {
  public:
    void SetUp() override
    {
        // Qt reads this variable while QApplication is being constructed, so it must be set before
        // line-up with any display is attempted.
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        QGuiApplication::setDesktopSettingsAware(false);
        app = new QApplication(argc, argv);
        WinTestPinLook();
    }
    void TearDown() override
    {
        WinTestReset();
        WinTestDrain(0);
        delete app;
        app = nullptr;
    }

  private:
    // QApplication keeps a reference to argc and uses argv for its whole life, so both are members
    // that outlast app.
    int argc = 1;
    char name[16] = "wintest";
    char* argv[2] = {name, nullptr};
    QApplication* app = nullptr;
};

::testing::Environment* const env = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace
