// SPDX-License-Identifier: Apache-2.0
// Test driver for the windowing layer (the static library pmtesting, for tests only).
// It acts from outside, as a user would: it answers dialogs and boxes from inside their
// loops, hears beeps by defining where DosBeep's tone goes and logs messages by wrapping
// window procedures. Texts are code page 437, as everywhere in the API.
#ifndef TARVIN_PM_TESTING_H
#define TARVIN_PM_TESTING_H

#include <QPoint>
#include <QRect>
#include <QString>
#include <functional>
#include <utility>
#include <string>
#include <vector>
#include "pmwin.h"

namespace pmtest {

// Processes queued program messages and Qt events until nothing is left to do.
void RunUntilIdle();

// Windows
HWND FrameOf(HWND client);              // the frame that holds a client (or a dialog's own frame)
bool IsVisible(HWND hwnd);              // shown, and every parent shown
bool IsEnabled(HWND hwnd);
bool IsChecked(HWND radioButton);
HWND FocusWindow();                     // the window that has the keyboard focus, or NULLHANDLE
RECTL WindowRect(HWND hwnd);            // in parent coordinates, origin lower left
std::string WindowText(HWND hwnd);
std::vector<std::string> ListItems(HWND comboBox);
int SelectedIndex(HWND comboBox);       // -1 for none

// Input, as a user would give it
void Click(HWND button);                             // push button or radio button
void SelectListItem(HWND comboBox, int index);       // as a user picking from the list
void ClickMenuItem(HWND frame, ULONG id);            // opens the menu (WM_INITMENU), then chooses
// Opens the pull-down `pullDown` (WM_INITMENU) and closes it again: its items' ids and
// texts as Qt shows them ("&" before a mnemonic), in code page 437.
std::vector<std::pair<ULONG, std::string>> MenuItems(HWND frame, ULONG pullDown);
void ClickAt(HWND window, LONG x, LONG y);           // a left click, window coordinates from the lower left
void PressKey(HWND window, int qtKey, int qtModifiers, const std::string &text = {});
void TypeText(HWND window, const std::string &text); // keystrokes into the focus widget of an edit or entry field
void TypeCharacters(HWND window, const QString &text); // the same, with characters code page 437 may not hold
void ResizeClient(HWND frame, LONG cx, LONG cy);     // as a user dragging the border
void CloseWindow(HWND frameOrDialog);                // the title bar's close button

// Multi-line edit
std::string EditText(HWND mle);
void SetCaret(HWND mle, long position);
bool IsOverwriteMode(HWND mle);

// Dialogs: the next WinDlgBox runs `script` with its dialog window once the dialog
// is up, inside its modal loop. Without a script a dialog fails the test and closes.
void OnNextDialog(std::function<void(HWND dialog)> script);
// True when the last dialog was still open after its script (or had no script) and
// the driver closed it with result 0.
bool LastDialogLeftOpen();

// Message boxes: answers are taken in order by the boxes shown; without a scripted
// answer a box is answered with its default button (OK). Every box is recorded.
struct ShownBox {
    std::string text;
    std::string title;        // what the title bar shows
    bool titleGiven;          // false when the caller passed no title (default caption)
    ULONG style;
    HWND owner;
    ULONG result;
};
void AnswerNextBoxes(const std::vector<ULONG> &answers);   // MBID_OK, MBID_CANCEL
void AnswerNextBoxWithEscape();
std::vector<ShownBox> ShownBoxes();
void ClearShownBoxes();

// Beeps that DosBeep played (frequency, duration), recorded instead of sounding.
struct Beep { ULONG frequency, duration; };
std::vector<Beep> Beeps();
void ClearBeeps();
// Until RecordBeeps(), DosBeep sounds for real: through ALSA, or the display's bell.
void SoundBeeps();
void RecordBeeps();

// Messages a window procedure received, for comparing with expected tables.
struct Message { HWND hwnd; ULONG msg; MPARAM mp1, mp2; };
void StartMessageLog(HWND hwnd);      // logs what reaches this window's procedure (NULLHANDLE: every window's)
std::vector<Message> MessageLog();
void StopMessageLog();

// The layer's rule for placing top-level windows, as pure arithmetic: desktop
// coordinates start at the lower left of the screen's available area, and a
// window's position is its frame's lower-left corner, decorations included.
QPoint PlacedFrameTopLeft(const QRect &available, LONG x, LONG y, int frameHeight);
POINTL DesktopPositionOfFrame(const QRect &available, const QRect &frameGeometry);

// Grabs a top-level window (frame or dialog) with its children as PNG; true on success.
bool GrabPng(HWND window, const std::string &path);

// Puts the driver in place: no real sound, boxes and dialogs answered as above.
// Call once after WinInitialize.
void EnableTestMode();

}  // namespace pmtest

#endif
