// Test driver for the windowing layer. For tests only: the program never includes this.
// Texts are code page 437, as everywhere in the API.
#ifndef TARVIN_PM_TESTING_H
#define TARVIN_PM_TESTING_H

#include <functional>
#include <string>
#include <vector>
#include "pmwin.h"

namespace pmtest {

// Processes queued program messages and Qt events until nothing is left to do.
PMWIN_API void RunUntilIdle();

// Windows
PMWIN_API HWND FrameOf(HWND client);              // the frame that holds a client (or a dialog's own frame)
PMWIN_API bool IsVisible(HWND hwnd);              // shown, and every parent shown
PMWIN_API bool IsEnabled(HWND hwnd);
PMWIN_API bool IsChecked(HWND radioButton);
PMWIN_API HWND FocusWindow();                     // the window that has the keyboard focus, or NULLHANDLE
PMWIN_API RECTL WindowRect(HWND hwnd);            // in parent coordinates, origin lower left
PMWIN_API std::string WindowText(HWND hwnd);
PMWIN_API std::vector<std::string> ListItems(HWND comboBox);
PMWIN_API int SelectedIndex(HWND comboBox);       // -1 for none

// Input, as a user would give it
PMWIN_API void Click(HWND button);                             // push button or radio button
PMWIN_API void SelectListItem(HWND comboBox, int index);       // as a user picking from the list
PMWIN_API void ClickMenuItem(HWND frame, ULONG id);            // opens the menu (WM_INITMENU), then chooses
PMWIN_API void PressKey(HWND window, int qtKey, int qtModifiers, const std::string &text = {});
PMWIN_API void TypeText(HWND window, const std::string &text); // keystrokes into the focus widget of an edit or entry field
PMWIN_API void ResizeClient(HWND frame, LONG cx, LONG cy);     // as a user dragging the border
PMWIN_API void CloseWindow(HWND frameOrDialog);                // the title bar's close button

// Multi-line edit
PMWIN_API std::string EditText(HWND mle);
PMWIN_API void SetCaret(HWND mle, long position);
PMWIN_API bool IsOverwriteMode(HWND mle);

// Dialogs: the next WinDlgBox runs `script` with its dialog window once the dialog
// is up, inside its modal loop. Without a script a dialog fails the test and closes.
PMWIN_API void OnNextDialog(std::function<void(HWND dialog)> script);
// True when the last dialog was still open after its script (or had no script) and
// the driver closed it with result 0.
PMWIN_API bool LastDialogLeftOpen();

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
PMWIN_API void AnswerNextBoxes(const std::vector<ULONG> &answers);   // MBID_OK, MBID_CANCEL
PMWIN_API void AnswerNextBoxWithEscape();
PMWIN_API std::vector<ShownBox> ShownBoxes();
PMWIN_API void ClearShownBoxes();

// Beeps that DosBeep played (frequency, duration), recorded in test mode instead of sounding.
struct Beep { ULONG frequency, duration; };
PMWIN_API std::vector<Beep> Beeps();
PMWIN_API void ClearBeeps();

// Messages a window procedure received, for comparing with expected tables.
struct Message { HWND hwnd; ULONG msg; MPARAM mp1, mp2; };
PMWIN_API void StartMessageLog(HWND hwnd);      // logs what reaches this window's procedure (NULLHANDLE: every window's)
PMWIN_API std::vector<Message> MessageLog();
PMWIN_API void StopMessageLog();

// Grabs a top-level window (frame or dialog) with its children as PNG; true on success.
PMWIN_API bool GrabPng(HWND window, const std::string &path);

// Puts the layer into test mode: no real sound, boxes and dialogs scripted as above.
// Call once after WinInitialize.
PMWIN_API void EnableTestMode();

}  // namespace pmtest

#endif
