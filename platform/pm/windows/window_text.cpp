// SPDX-License-Identifier: Apache-2.0
#include "window_text.h"

#include <algorithm>
#include <cstring>

#include "api_guard.h"
#include "controls.h"
#include "cp437.h"

namespace pmwin {

// Puts record.text into the widget the way each kind shows it. Frames and dialogs get it as their
// title, converted from code page 437. Controls go through their own setters, and a client shows
// nothing.
void ShowWindowText(const WindowRecord &record)
{
    switch (record.kind) {
    case Kind::Frame:
    case Kind::Dialog:
        record.widget->setWindowTitle(FromCp437(record.text));
        break;
    case Kind::Button:
        SetButtonText(record);
        break;
    case Kind::Static:
        SetStaticText(record);
        break;
    case Kind::EntryField:
        SetEntryFieldText(record, record.text);
        break;
    case Kind::ComboBox:
        SetComboBoxText(record, record.text);
        break;
    case Kind::Mle:
        SetMleText(record, record.text);
        break;
    case Kind::Client:
        break;
    }
}

void SetWindowTextOf(WindowRecord &record, const std::string &text)
{
    // The stored copy is updated first, because ShowWindowText and the control setters read
    // record.text.
    record.text = text;
    ShowWindowText(record);
}

std::string WindowTextOf(const WindowRecord &record)
{
    // Entry fields, combo boxes and multiline edits are read from the control, so the user's
    // typing is returned. Every other kind returns the stored text.
    switch (record.kind) {
    case Kind::EntryField:
        return EntryFieldText(record);
    case Kind::ComboBox:
        return ComboBoxText(record);
    case Kind::Mle:
        return MleText(record);
    default:
        return record.text;
    }
}

}  // namespace pmwin

using namespace pmwin;

BOOL WinSetWindowText(HWND hwnd, PCSZ text)
{
    WindowRecord *record = FindWindow(hwnd);
    if (!record || !record->widget)
        return FALSE;
    return Guarded<BOOL>(FALSE, [&]() -> BOOL {
        // A null text sets the empty string.
        SetWindowTextOf(*record, text ? text : "");
        return TRUE;
    });
}

LONG WinQueryWindowText(HWND hwnd, LONG bufferLength, PCH buffer)
{
    const WindowRecord *record = FindWindow(hwnd);
    if (!record || !record->widget || !buffer || bufferLength <= 0)
        return 0;
    return Guarded<LONG>(0, [&]() -> LONG {
        const std::string text = WindowTextOf(*record);
        // Copies at most bufferLength - 1 bytes and always terminates. For example, "hello" with
        // bufferLength 5 copies "hell" and returns 4.
        const size_t copied = std::min(text.size(), static_cast<size_t>(bufferLength) - 1);
        std::memcpy(buffer, text.data(), copied);
        buffer[copied] = '\0';
        return static_cast<LONG>(copied);
    });
}
