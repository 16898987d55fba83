// What the test driver scripts and records, kept apart from the windows so the
// layer's own code asks only "is a test running, and what did it script?".
#ifndef TARVIN_PM_TEST_STATE_H
#define TARVIN_PM_TEST_STATE_H

#include <functional>
#include <optional>

#include "pm_testing.h"

namespace pmwin {

bool IsTestMode();

void LogMessage(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// The next dialog's script, if the test gave one (taken out of the queue).
std::optional<std::function<void(HWND)>> TakeDialogScript();
void SetLastDialogLeftOpen(bool leftOpen);

enum class BoxAnswer { Ok, Cancel, Escape };
std::optional<BoxAnswer> TakeBoxAnswer();
void RecordBox(const pmtest::ShownBox &box);

void RecordBeep(ULONG frequency, ULONG duration);

}  // namespace pmwin

#endif
