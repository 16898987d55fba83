// SPDX-License-Identifier: Apache-2.0
// The end-to-end tests run the real windows on Qt's offscreen platform, with the
// window system started once for the whole binary as the program starts it. The texts
// are pinned to German, whatever the machine's locale, for the windows here and for the
// programs the tests start.
#include <gtest/gtest.h>

#include <cstdlib>

#include "pm_testing.h"
#include "program.h"

int main(int argc, char **argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    for (const char *variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"})
        unsetenv(variable);
    setenv("LANG", "C", 1);
    ::testing::InitGoogleTest(&argc, argv);
    StartWindowSystem();
    pmtest::EnableTestMode();
    const int result = RUN_ALL_TESTS();
    StopWindowSystem();
    return result;
}
