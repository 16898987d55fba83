// SPDX-License-Identifier: Apache-2.0
#include "alsa_library.h"

#include "library_loader.h"

namespace pmwin {
namespace {

bool TakeAll(const platform::LibrarySymbols &take, AlsaLibrary &alsa)
{
    // The && chain stops at the first symbol that cannot be taken and returns false, leaving the
    // later pointers unset.
    return take("snd_lib_error_set_handler", alsa.setErrorHandler) && take("snd_pcm_open", alsa.open) &&
           take("snd_pcm_nonblock", alsa.nonblock) && take("snd_pcm_set_params", alsa.setParams) &&
           take("snd_pcm_writei", alsa.writei) && take("snd_pcm_recover", alsa.recover) &&
           take("snd_pcm_drain", alsa.drain) && take("snd_pcm_close", alsa.close);
}

}  // namespace

const AlsaLibrary *Alsa()
{
    // The header promises nullptr when libasound or any of its functions is missing.
    return platform::LoadLibraryOnce("libasound.so.2", TakeAll);
}

}  // namespace pmwin
