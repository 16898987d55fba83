// SPDX-License-Identifier: Apache-2.0
// DosBeep: checks the frequency and plays the tone (tone.h).
#include "api_guard.h"
#include "tone.h"

namespace {

constexpr ULONG kLowestFrequency = 37;
constexpr ULONG kHighestFrequency = 32767;
constexpr APIRET kErrorInvalidFrequency = 395;

}  // namespace

APIRET DosBeep(ULONG frequency, ULONG duration)
{
    if (frequency < kLowestFrequency || frequency > kHighestFrequency)
        return kErrorInvalidFrequency;
    return pmwin::Guarded<APIRET>(0, [&]() -> APIRET {
        pmwin::PlayTone(frequency, duration);
        return 0;
    });
}
