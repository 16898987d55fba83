// Start-up, message loop and shut-down of the program's windows.
#ifndef TARVIN_PROGRAM_H
#define TARVIN_PROGRAM_H

#include "pmwin.h"

// Set by StartWindowSystem, valid until StopWindowSystem.
extern HAB anchorBlock;
extern HMQ messageQueue;

// Enters the window system, makes the message queue and hands over the resources.
void StartWindowSystem();
// Registers the client class, creates the main window (reading the first run into the
// edit control) and shows it at 0, 0 with 620 x 400 pels. Sets hwndFrame and hwndClient;
// returns hwndFrame.
HWND CreateMainWindow();
// Dispatches messages until the frame is closed.
void RunMessageLoop();
void StopWindowSystem();

#endif
