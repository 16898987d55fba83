// SPDX-License-Identifier: Apache-2.0
// The landmarks of "~Gehe zu": those of the current drive and of its disk (or of the
// disk selected), each a menu item that reads the run starting there.
#ifndef TARVIN_LANDMARK_MENU_H
#define TARVIN_LANDMARK_MENU_H

#include <string>

#include "pmwin.h"

// Rebuilds the menu's landmark items when the selection changed since the last time;
// called as the menu opens.
void RefreshLandmarkMenu(HWND frame);

// For commands 2000-2999: selects the landmark's device, makes its sector the start
// (the count stays) and reads the run; false for a command that names no landmark.
bool GoToLandmark(HWND window, ULONG command);

// A landmark's name as the menu shows it, in the user's language: "Superblock
// (Partition 4)" looks up "Superblock" and keeps the partition's number.
std::string ShownLandmarkName(const std::string &german);

#endif
