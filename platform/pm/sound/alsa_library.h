// SPDX-License-Identifier: Apache-2.0
// ALSA's playback functions, taken from libasound when the first tone is played:
// most runs of the program never beep, so they neither load the library nor pay
// for its relocations and pages at start-up.
#ifndef TARVIN_PM_ALSA_LIBRARY_H
#define TARVIN_PM_ALSA_LIBRARY_H

#include <alsa/asoundlib.h>

namespace pmwin {

struct AlsaLibrary {
    decltype(&snd_lib_error_set_handler) setErrorHandler;
    decltype(&snd_pcm_open) open;
    decltype(&snd_pcm_nonblock) nonblock;
    decltype(&snd_pcm_set_params) setParams;
    decltype(&snd_pcm_writei) writei;
    decltype(&snd_pcm_recover) recover;
    decltype(&snd_pcm_drain) drain;
    decltype(&snd_pcm_close) close;
};

// The functions, or nullptr where libasound or one of them is missing.
const AlsaLibrary *Alsa();

}  // namespace pmwin

#endif
