// SPDX-License-Identifier: Apache-2.0
// Typing into the hex dump text keeps its two columns in step: a hex digit typed over
// a pair shows the byte's new character, a character typed over the character column
// rewrites the byte's pair. The pairs alone decide what a save writes.
#ifndef TARVIN_HEX_DUMP_TYPING_H
#define TARVIN_HEX_DUMP_TYPING_H

#include "pmwin.h"

// The tone of a key the character column refuses.
constexpr ULONG kRefusedKeyFrequency = 440;
constexpr ULONG kRefusedKeyDuration = 100;

// Subclasses the edit control that holds the hex dump text (once, when it is made).
void KeepHexDumpColumnsInStep(HWND edit);

#endif
