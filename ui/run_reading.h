// SPDX-License-Identifier: Apache-2.0
// Reading the session's run into the hex view, for the windows and commands that move the
// run (search hits, landmarks, partition rows, differences). They ask the client window
// by a message, so they need not know the main window's insides.
#ifndef TARVIN_RUN_READING_H
#define TARVIN_RUN_READING_H

#include "pmwin.h"

// Sent to the client window: reads the run as command 201 does and shows the hex view;
// answers TRUE when the read worked (on failure the edit control keeps what it had).
constexpr ULONG kMsgReadRunAndShowHex = WM_USER + 100;

// Sends kMsgReadRunAndShowHex to `client` and says whether the read worked.
bool ReadRunAndShowHex(HWND client);

#endif
