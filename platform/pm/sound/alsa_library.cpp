// SPDX-License-Identifier: Apache-2.0
#include "alsa_library.h"

#include <dlfcn.h>

namespace pmwin {
namespace {

template <typename Function>
bool Resolve(void *library, const char *name, Function &function)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

// Loaded once and kept for the life of the process.
const AlsaLibrary *Load()
{
    static AlsaLibrary alsa;
    void *library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return nullptr;
    const bool complete = Resolve(library, "snd_lib_error_set_handler", alsa.setErrorHandler) &&
                          Resolve(library, "snd_pcm_open", alsa.open) &&
                          Resolve(library, "snd_pcm_nonblock", alsa.nonblock) &&
                          Resolve(library, "snd_pcm_set_params", alsa.setParams) &&
                          Resolve(library, "snd_pcm_writei", alsa.writei) &&
                          Resolve(library, "snd_pcm_recover", alsa.recover) &&
                          Resolve(library, "snd_pcm_drain", alsa.drain) &&
                          Resolve(library, "snd_pcm_close", alsa.close);
    if (!complete) {
        dlclose(library);
        return nullptr;
    }
    return &alsa;
}

}  // namespace

const AlsaLibrary *Alsa()
{
    static const AlsaLibrary *const alsa = Load();
    return alsa;
}

}  // namespace pmwin
