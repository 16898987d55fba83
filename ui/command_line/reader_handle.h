// SPDX-License-Identifier: Apache-2.0
// The machine's reader of one device, closed with its owner, for the commands that only
// look at a disk.
#ifndef TARVIN_READER_HANDLE_H
#define TARVIN_READER_HANDLE_H

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "machine_read.h"

using ReaderHandle = std::unique_ptr<MachineReader, decltype(&MachineCloseReader)>;

// The reader of the device the machine names machineName ("C:", "1:"), or null after one
// line on err saying why, naming the device as the user does.
ReaderHandle OpenReaderOrSay(const std::string &machineName, uint64_t *sectorCount, std::FILE *err);

#endif
