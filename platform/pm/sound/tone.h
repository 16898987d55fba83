// SPDX-License-Identifier: Apache-2.0
// DosBeep's tone, once its frequency is known to be good.
#ifndef TARVIN_PM_TONE_H
#define TARVIN_PM_TONE_H

#include "pmwin.h"

namespace pmwin {

// A square wave through ALSA's default device, blocking for its duration; without a
// sound device, or without libasound, the display's bell stands in.
void SoundTone(ULONG frequency, ULONG duration);

// Where DosBeep sends its tone: to SoundTone in libpmwin.so (play_tone.cpp, linked into
// the shared library alone); the test driver defines its own, which records it.
void PlayTone(ULONG frequency, ULONG duration);

}  // namespace pmwin

#endif
