// SPDX-License-Identifier: Apache-2.0
// Attaching the disks named on the command line, and listing what they make.
#ifndef TARVIN_MACHINE_SETUP_H
#define TARVIN_MACHINE_SETUP_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Attaches each path in order (read-only if asked; images as of `sectorSize`-byte
// sectors when it is 4096; path i in the MACHINE_FORMAT_ value formats[i] where that is
// given and not 0), or the demo machine when there is none. 1 on success; 0 after a
// one-line message on `err` naming the path and reason.
int AttachDisks(const std::vector<std::string> &paths, bool readOnly, std::FILE *err, uint32_t sectorSize = 0,
                const std::vector<uint32_t> &formats = {});

// Why an attach may have failed, for the message: the file system's word when the path
// cannot be reached, else what the error code means.
std::string AttachFailureReason(const std::string &path, unsigned code);

// An aligned table of the machine's drives and disks, then a line for each partition
// entry that attaching clamped to its medium or left out.
void PrintDeviceList(std::FILE *out);

#endif
