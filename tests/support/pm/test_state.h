// SPDX-License-Identifier: Apache-2.0
// What the test driver scripts and records, shared by its parts.
#ifndef TARVIN_PM_TEST_STATE_H
#define TARVIN_PM_TEST_STATE_H

#include <deque>
#include <functional>
#include <vector>

#include "pm_testing.h"

namespace pmtest {

enum class BoxAnswer { Ok, Cancel, Escape };

struct DriverState {
    std::deque<std::function<void(HWND)>> dialogScripts;
    bool lastDialogLeftOpen = false;
    std::deque<BoxAnswer> boxAnswers;
    std::vector<ShownBox> shownBoxes;
    bool recordBeeps = false;  // else DosBeep sounds
    std::vector<Beep> beeps;
    bool logging = false;
    HWND loggedWindow = NULLHANDLE;
    std::vector<Message> log;
};

DriverState &State();

// The parts EnableTestMode puts in place.
void InstallModalAnswerer();
void InstallBeepRecorder();

}  // namespace pmtest

#endif
