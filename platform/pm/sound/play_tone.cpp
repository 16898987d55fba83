// SPDX-License-Identifier: Apache-2.0
// The program's DosBeep sounds its tone. Linked into libpmwin.so alone: the tests' driver
// defines its own PlayTone.
#include "tone.h"

void pmwin::PlayTone(ULONG frequency, ULONG duration)
{
    SoundTone(frequency, duration);
}
