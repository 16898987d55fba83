// SPDX-License-Identifier: Apache-2.0
// Start-up, message loop and shut-down of the program's windows.
#ifndef TARVIN_PROGRAM_H
#define TARVIN_PROGRAM_H

#include <string>

#include "pmwin.h"

// Set by StartWindowSystem, valid until StopWindowSystem.
extern HAB anchorBlock;
extern HMQ messageQueue;

// Enters the window system, makes the message queue, chooses the texts' language from
// the locale variables and hands over the resources in it.
void StartWindowSystem();
// Registers the client class, creates the main window (reading the first run into the
// edit control) and shows it at 0, 0 with 620 x 400 pels. Sets hwndFrame and hwndClient;
// returns hwndFrame.
HWND CreateMainWindow();
// Dispatches messages until the frame is closed.
void RunMessageLoop();
void StopWindowSystem();

// Whether the refusal of a DISK is shown in a message box as well as on standard error:
// the program would open its window on a display the user sees, and standard error
// reaches no terminal (a launcher or file manager started it, and it goes nowhere the
// user looks).
bool RefusalsNeedABox();
// One box (in the user's language, like the program's other messages) with the lines that standard
// error got for the DISKs that could not be attached; the window system must be started.
void ShowAttachRefusals(const std::string &lines);

#endif
