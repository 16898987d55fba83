// SPDX-License-Identifier: Apache-2.0
// "~Datei..." of "~Gehe zu": dialog 800 over the current drive's or disk's files. The
// file system is read the first time under the progress window; Öffnen reads the run at
// the picked file's first sector (the count stays) and lists the file's runs.
#ifndef TARVIN_FILE_TREE_DIALOG_H
#define TARVIN_FILE_TREE_DIALOG_H

#include <cstdint>
#include <string>

#include "pmwin.h"

void ShowFileTreeDialog(HWND window);

// "   in: /DIR/FILE (Byte 1024)" for the run at `start` of the session's device when its
// files were read and a file's data lies there, else "".
std::string FilePositionText(char deviceName, uint64_t start);

// The German texts of the dialog and the position line, for the catalog's checks.
extern const char *const fileTreeTexts[];
extern const size_t fileTreeTextCount;

#endif
