// The tests run inside the window layer's start-up, as the program does, so
// that the application object and the pinned look are the program's own.
// They run headless unless a platform is asked for.
#include <gtest/gtest.h>

#include <cstdlib>

#include "resources.h"
#include "winhost.h"

namespace {

int RunTests(HINSTANCE, HINSTANCE, LPSTR, int) { return RUN_ALL_TESTS(); }

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    // A death test's child runs its one test the same way.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    return WinStart(argc, argv, &VaronelResources, RunTests);
}
