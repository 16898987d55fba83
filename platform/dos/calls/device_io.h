// SPDX-License-Identifier: Apache-2.0
// Moving bytes between a handle's device and the caller's memory, all or nothing.
#ifndef TARVIN_DEVICE_IO_H
#define TARVIN_DEVICE_IO_H

#include <cstddef>
#include <cstdint>
#include <functional>

#include "journal_record.h"
#include "machine_state.h"

namespace dos {

// `offset` counts from the device's first byte. A range not wholly inside the device
// (or its medium) gives 27 before anything moves. A write goes out under a WriteGuard,
// after the journal has the old contents, and is on the medium (flushed) before it
// succeeds.
Status ReadDevice(const Handle &handle, uint64_t offset, void *buffer, size_t count);
Status WriteDevice(const Handle &handle, uint64_t offset, const void *buffer, size_t count);

// Journals a run the handle is about to write in pieces as one entry, under the checks
// and guards a write of the whole run has, and keeps it on the handle: each piece that
// then brings the announced data over unchanged old contents needs no entry of its own.
// On failure, with what a write of the run fails with, nothing of it may be written.
Status JournalDeviceRun(Handle &handle, uint64_t offset, const void *buffer, size_t count);

// What a write checks once its guards are taken and before anything is journaled or
// written: a failure is what the write then fails with.
using GuardedCheck = std::function<Status()>;

// A write at the medium level with every guard a handle's write has (claims of the kernel
// and of other handles, the range lock, the journal, durability), for writes that belong
// to no handle such as an undo; `address` is the drive or disk the journal names for it.
// `check`, when given, runs under those guards, so what it reads no other write can
// change before this one lands.
Status WriteMediumGuarded(MachineState &machine, const std::shared_ptr<Medium> &medium, uint64_t offset,
                          const void *buffer, size_t count, const JournalAddress &address = {},
                          const GuardedCheck &check = nullptr);

}  // namespace dos

#endif
