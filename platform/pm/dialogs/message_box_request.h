// SPDX-License-Identifier: Apache-2.0
// What the program asked of a message box, kept on the box itself: the box on screen
// shows only its text, title, icon and buttons, and whoever looks at it from outside
// (the test driver) may want the call's own terms.
#ifndef TARVIN_PM_MESSAGE_BOX_REQUEST_H
#define TARVIN_PM_MESSAGE_BOX_REQUEST_H

#include <QWidget>

#include "pmwin.h"

namespace pmwin {

struct MessageBoxRequest {
    HWND owner;
    ULONG style;
    bool titleGiven;   // false: the caller gave none and the box shows the default caption
};

void RecordRequest(QWidget &box, const MessageBoxRequest &request);
// Nothing for a window that is no box of WinMessageBox.
bool RequestOf(const QWidget &box, MessageBoxRequest &request);

}  // namespace pmwin

#endif
