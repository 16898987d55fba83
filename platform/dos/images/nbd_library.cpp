// SPDX-License-Identifier: Apache-2.0
#include "nbd_library.h"

#include <dlfcn.h>

namespace dos {

namespace {

template <typename Function>
bool Resolve(void *library, const char *name, Function &function)
{
    function = reinterpret_cast<Function>(::dlsym(library, name));
    return function != nullptr;
}

NbdLibrary library;

// Loaded once and kept for the life of the process.
const NbdLibrary *Load()
{
    void *handle = ::dlopen("libnbd.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return nullptr;
    NbdLibrary &l = library;
    const bool complete =
        Resolve(handle, "nbd_create", l.create) && Resolve(handle, "nbd_close", l.close) &&
        Resolve(handle, "nbd_shutdown", l.shutdown) && Resolve(handle, "nbd_get_errno", l.getErrno) &&
        Resolve(handle, "nbd_set_uri_allow_local_file", l.setUriAllowLocalFile) &&
        Resolve(handle, "nbd_set_full_info", l.setFullInfo) && Resolve(handle, "nbd_get_export_name", l.getExportName) &&
        Resolve(handle, "nbd_get_canonical_export_name", l.getCanonicalExportName) &&
        Resolve(handle, "nbd_aio_connect_uri", l.aioConnectUri) &&
        Resolve(handle, "nbd_aio_is_connecting", l.aioIsConnecting) &&
        Resolve(handle, "nbd_aio_is_ready", l.aioIsReady) && Resolve(handle, "nbd_connect_unix", l.connectUnix) &&
        Resolve(handle, "nbd_get_size", l.getSize) && Resolve(handle, "nbd_get_block_size", l.getBlockSize) &&
        Resolve(handle, "nbd_is_read_only", l.isReadOnly) && Resolve(handle, "nbd_can_flush", l.canFlush) &&
        Resolve(handle, "nbd_aio_pread", l.aioPread) && Resolve(handle, "nbd_aio_pwrite", l.aioPwrite) &&
        Resolve(handle, "nbd_aio_flush", l.aioFlush) &&
        Resolve(handle, "nbd_aio_command_completed", l.aioCommandCompleted) && Resolve(handle, "nbd_poll", l.poll);
    if (!complete) {
        ::dlclose(handle);
        return nullptr;
    }
    return &library;
}

}  // namespace

const NbdLibrary *LoadNbd()
{
    static const NbdLibrary *const loaded = Load();
    return loaded;
}

const NbdLibrary &Nbd()
{
    return library;
}

}  // namespace dos
