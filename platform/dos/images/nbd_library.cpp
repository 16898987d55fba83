// SPDX-License-Identifier: Apache-2.0
#include "nbd_library.h"

#include "library_loader.h"

namespace dos {

namespace {

// Fills every pointer by name. The && chain stops at the first missing symbol, so a library
// lacking any one of them counts as unusable.
bool TakeAll(const platform::LibrarySymbols &take, NbdLibrary &l)
{
    return take("nbd_create", l.create) && take("nbd_close", l.close) && take("nbd_shutdown", l.shutdown) &&
           take("nbd_get_errno", l.getErrno) && take("nbd_set_uri_allow_local_file", l.setUriAllowLocalFile) &&
           take("nbd_set_full_info", l.setFullInfo) && take("nbd_get_export_name", l.getExportName) &&
           take("nbd_get_canonical_export_name", l.getCanonicalExportName) &&
           take("nbd_aio_connect_uri", l.aioConnectUri) && take("nbd_aio_is_connecting", l.aioIsConnecting) &&
           take("nbd_aio_is_ready", l.aioIsReady) && take("nbd_connect_unix", l.connectUnix) &&
           take("nbd_get_size", l.getSize) && take("nbd_get_block_size", l.getBlockSize) &&
           take("nbd_is_read_only", l.isReadOnly) && take("nbd_can_flush", l.canFlush) &&
           take("nbd_aio_pread", l.aioPread) && take("nbd_aio_pwrite", l.aioPwrite) &&
           take("nbd_aio_flush", l.aioFlush) && take("nbd_aio_command_completed", l.aioCommandCompleted) &&
           take("nbd_poll", l.poll);
}

}  // namespace

const NbdLibrary *LoadNbd()
{
    // Null when the library or any symbol TakeAll asks for is missing; callers must check before
    // calling Nbd().
    return platform::LoadLibraryOnce("libnbd.so.0", TakeAll);
}

const NbdLibrary &Nbd()
{
    // Asks the loader again rather than keeping its own pointer, and dereferences the result
    // without a null check.
    return *LoadNbd();
}

}  // namespace dos
