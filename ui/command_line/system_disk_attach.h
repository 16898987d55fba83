// SPDX-License-Identifier: Apache-2.0
// Attaching a disk by path, through the system's disk service where the user may not
// open it; and this machine's own disks for `--system`.
#ifndef TARVIN_SYSTEM_DISK_ATTACH_H
#define TARVIN_SYSTEM_DISK_ATTACH_H

#include <cstdint>
#include <cstdio>
#include <string>

// Whether attaching may wait for the system's permission prompt (true, the start) or
// must not (--list, which only looks): then a block device that only the prompt would
// open is not attached, and a line says so.
void AllowPermissionPrompt(bool allowed);

// Attaches `path` with the machine's `flags`. A block device the user may not open is
// asked of the system's disk service, which asks the user for permission. 1 on success;
// 0 after a one-line message on `err` ("access to /dev/sdb refused by the system").
int AttachPath(const std::string &path, uint32_t flags, std::FILE *err);

// Attaches this machine's whole disks in the machine's stable order (read-only if
// asked, and then never asking for write access). A disk that cannot be attached is
// skipped with a line on `err` naming it and why. 1 when at least one attached; 0 after
// a one-line message when none did.
int AttachSystemDisks(bool readOnly, std::FILE *err);

// One line per disk of this machine: its node, size, model and serial.
void PrintSystemDisks(std::FILE *out);

#endif
