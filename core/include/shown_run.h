// SPDX-License-Identifier: Apache-2.0
// The run's bytes as the edit control shows them, typing included: the sector buffer
// keeps one sector between reads, the edit control the whole run.
#ifndef TARVIN_SHOWN_RUN_H
#define TARVIN_SHOWN_RUN_H

#include <vector>

#include "pmwin.h"

// window: the main client. count x 512 bytes; a pair that is not hexadecimal and all
// after it read as zeros.
std::vector<unsigned char> ShownRunBytes(HWND window, uint32_t count);

#endif
