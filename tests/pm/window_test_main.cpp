// SPDX-License-Identifier: Apache-2.0
// main() of every test binary that needs real windows: Qt's offscreen platform, and the
// windowing layer started once and put into test mode (scripted boxes, no sound).
#include <gtest/gtest.h>

#include <cstdlib>

#include "pm_testing.h"
#include "pmwin.h"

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
