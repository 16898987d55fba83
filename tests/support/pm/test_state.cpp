// SPDX-License-Identifier: Apache-2.0
#include "test_state.h"

#include "tone.h"

// Where DosBeep's tone goes in a test: recorded, or sounded as the program does. The
// library's own is left out of its internals (play_tone.cpp), so this one is the only.
void pmwin::PlayTone(ULONG frequency, ULONG duration)
{
    pmtest::DriverState &state = pmtest::State();
    if (state.recordBeeps)
        state.beeps.push_back(pmtest::Beep{frequency, duration});
    else
        SoundTone(frequency, duration);
}

namespace pmtest {

DriverState &State()
{
    static DriverState state;
    return state;
}

void InstallBeepRecorder()
{
    State().recordBeeps = true;
}

void SoundBeeps()
{
    State().recordBeeps = false;
}

void RecordBeeps()
{
    InstallBeepRecorder();
}

void EnableTestMode()
{
    InstallBeepRecorder();
    InstallModalAnswerer();
}

void OnNextDialog(std::function<void(HWND dialog)> script)
{
    State().dialogScripts.push_back(std::move(script));
}

bool LastDialogLeftOpen()
{
    return State().lastDialogLeftOpen;
}

void AnswerNextBoxes(const std::vector<ULONG> &answers)
{
    for (ULONG answer : answers)
        State().boxAnswers.push_back(answer == MBID_CANCEL ? BoxAnswer::Cancel : BoxAnswer::Ok);
}

void AnswerNextBoxWithEscape()
{
    State().boxAnswers.push_back(BoxAnswer::Escape);
}

std::vector<ShownBox> ShownBoxes()
{
    return State().shownBoxes;
}

void ClearShownBoxes()
{
    State().shownBoxes.clear();
}

std::vector<Beep> Beeps()
{
    return State().beeps;
}

void ClearBeeps()
{
    State().beeps.clear();
}

}  // namespace pmtest
