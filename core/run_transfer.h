// Moves a run of sectors between the disk and a buffer through the library, by the
// access method's family of functions.
#ifndef TARVIN_CORE_RUN_TRANSFER_H
#define TARVIN_CORE_RUN_TRANSFER_H

#include <cstdint>

// drive: logical drive index (1 = A) for methods 1 and 2, disk number for method 3.
// buffer: count x 512 bytes. 0 or the library's error code.
uint32_t ReadRunFromDisk(uint32_t drive, uint32_t start, uint32_t count, int32_t method,
                         unsigned char *buffer);
uint32_t WriteRunToDisk(uint32_t drive, uint32_t start, uint32_t count, int32_t method,
                        const unsigned char *buffer);

#endif
