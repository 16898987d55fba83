// SPDX-License-Identifier: Apache-2.0
// Reading a run of sectors into the edit control and saving it back.
#ifndef TARVIN_SECTOR_RUN_H
#define TARVIN_SECTOR_RUN_H

#include <cstdint>
#include "pmwin.h"

// The client's edit control: kIdEditControl of resources.h, which the core cannot see;
// ui/main_window.cpp asserts that both are the same.
constexpr ULONG kEditControlId = 200;

// window: the main client; its child 200 is the edit control. 1 or 0.
int ReadSectorRun(HWND window, uint32_t drive, uint32_t start, uint32_t count, int32_t method);
// 1 when the sectors were written.
int SaveSectorRun(HWND window, uint32_t drive, uint32_t start, uint32_t count, int32_t method);

#endif
