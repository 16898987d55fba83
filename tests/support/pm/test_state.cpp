// SPDX-License-Identifier: Apache-2.0
#include "test_state.h"

#include "beep_sink.h"

namespace pmtest {
namespace {

void RecordBeep(ULONG frequency, ULONG duration)
{
    State().beeps.push_back(Beep{frequency, duration});
}

}  // namespace

DriverState &State()
{
    static DriverState state;
    return state;
}

void InstallBeepRecorder()
{
    pmwin::SetBeepSink(RecordBeep);
}

void SoundBeeps()
{
    pmwin::SetBeepSink(nullptr);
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
