/*
 * One process-wide TestState, built on first use, holds what a test scripts and what the layer
 * records while it runs. The pmtest functions fill the dialog-script and box-answer queues and
 * read back the shown boxes, beeps and logged messages. The pmwin functions are the layer's side:
 * each Take call consumes one scripted item in first-in, first-out order and answers nullopt once
 * the queue is empty, and each Record call appends. The readers return copies of the vectors, so
 * later records do not change what a test already holds.
 */
#include "test_state.h"

#include <deque>

namespace pmwin {
namespace {

// `loggedWindow` NULLHANDLE means messages to every window are logged. `enabled` stays false until
// EnableTestMode.
struct TestState {
    bool enabled = false;
    std::deque<std::function<void(HWND)>> dialogScripts;
    bool lastDialogLeftOpen = false;
    std::deque<BoxAnswer> boxAnswers;
    std::vector<pmtest::ShownBox> shownBoxes;
    std::vector<pmtest::Beep> beeps;
    bool logging = false;
    HWND loggedWindow = NULLHANDLE;
    std::vector<pmtest::Message> log;
};

// A function-local static, so the state exists before any caller reaches it, whatever the order of
// static initialisation.
TestState &State()
{
    static TestState state;
    return state;
}

}  // namespace

bool IsTestMode()
{
    return State().enabled;
}

void LogMessage(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    TestState &state = State();
    // Only between StartMessageLog and StopMessageLog, and only for the chosen window unless none
    // was chosen.
    if (state.logging && (state.loggedWindow == NULLHANDLE || state.loggedWindow == hwnd))
        state.log.push_back(pmtest::Message{hwnd, msg, mp1, mp2});
}

std::optional<std::function<void(HWND)>> TakeDialogScript()
{
    TestState &state = State();
    if (state.dialogScripts.empty())
        return std::nullopt;
    // The script is moved out and then popped, so each script serves exactly one dialog.
    std::function<void(HWND)> script = std::move(state.dialogScripts.front());
    state.dialogScripts.pop_front();
    return script;
}

void SetLastDialogLeftOpen(bool leftOpen)
{
    State().lastDialogLeftOpen = leftOpen;
}

std::optional<BoxAnswer> TakeBoxAnswer()
{
    TestState &state = State();
    if (state.boxAnswers.empty())
        return std::nullopt;
    const BoxAnswer answer = state.boxAnswers.front();
    state.boxAnswers.pop_front();
    return answer;
}

void RecordBox(const pmtest::ShownBox &box)
{
    State().shownBoxes.push_back(box);
}

void RecordBeep(ULONG frequency, ULONG duration)
{
    State().beeps.push_back(pmtest::Beep{frequency, duration});
}

}  // namespace pmwin

namespace pmtest {

using pmwin::BoxAnswer;
using pmwin::State;

void EnableTestMode()
{
    State().enabled = true;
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

// Each start discards the previous log and replaces the window filter.
void StartMessageLog(HWND hwnd)
{
    State().logging = true;
    State().loggedWindow = hwnd;
    State().log.clear();
}

std::vector<Message> MessageLog()
{
    return State().log;
}

// Stopping keeps the log, so MessageLog still returns it afterwards.
void StopMessageLog()
{
    State().logging = false;
}

}  // namespace pmtest
