// main() of the core tests that need the window system: Qt's offscreen platform, and
// the windowing layer in test mode (scripted message boxes, no sound).
#include <gtest/gtest.h>

#include <cstdlib>

#include "../../platform/pm/pm_testing.h"
#include "../../platform/pm/pmwin.h"

int main(int argc, char **argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::testing::InitGoogleTest(&argc, argv);
    const HAB hab = WinInitialize(0);
    const HMQ hmq = WinCreateMsgQueue(hab, 0);
    pmtest::EnableTestMode();
    const int result = RUN_ALL_TESTS();
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    return result;
}
