// SPDX-License-Identifier: Apache-2.0
// libnbd's functions, taken from the library when the first NBD medium is opened: most
// runs of the program never attach one, so they neither load libnbd (and the TLS stack
// it brings) nor pay for its relocations and pages at start-up.
#ifndef TARVIN_NBD_LIBRARY_H
#define TARVIN_NBD_LIBRARY_H

#include <libnbd.h>

namespace dos {

struct NbdLibrary {
    decltype(&nbd_create) create;
    decltype(&nbd_close) close;
    decltype(&nbd_shutdown) shutdown;
    decltype(&nbd_get_errno) getErrno;
    decltype(&nbd_set_uri_allow_local_file) setUriAllowLocalFile;
    decltype(&nbd_set_full_info) setFullInfo;
    decltype(&nbd_get_export_name) getExportName;
    decltype(&nbd_get_canonical_export_name) getCanonicalExportName;
    decltype(&nbd_aio_connect_uri) aioConnectUri;
    decltype(&nbd_aio_is_connecting) aioIsConnecting;
    decltype(&nbd_aio_is_ready) aioIsReady;
    decltype(&nbd_connect_unix) connectUnix;
    decltype(&nbd_get_size) getSize;
    decltype(&nbd_get_block_size) getBlockSize;
    decltype(&nbd_is_read_only) isReadOnly;
    decltype(&nbd_can_flush) canFlush;
    decltype(&nbd_aio_pread) aioPread;
    decltype(&nbd_aio_pwrite) aioPwrite;
    decltype(&nbd_aio_flush) aioFlush;
    decltype(&nbd_aio_command_completed) aioCommandCompleted;
    decltype(&nbd_poll) poll;
};

// The functions, or nullptr where libnbd or one of them is missing.
const NbdLibrary *LoadNbd();

// The loaded functions; only after LoadNbd() gave them.
const NbdLibrary &Nbd();

}  // namespace dos

#endif
