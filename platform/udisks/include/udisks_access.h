// SPDX-License-Identifier: Apache-2.0
// Opening a block device through the system's disk service (UDisks2 on the system
// D-Bus), so that the desktop's own permission agent asks the user. Never asks for a
// password itself and never runs anything as root.
#ifndef TARVIN_UDISKS_ACCESS_H
#define TARVIN_UDISKS_ACCESS_H

#include <string>

struct SystemDiskAccess {
    int fd = -1;               // the opened device, ours to close; -1 when not opened
    bool refused = false;      // the user or the system's policy said no
    bool needsPrompt = false;  // the policy would ask the user, and no prompt was allowed
    std::string error;         // why not, when not opened
};

enum class PermissionPrompt { Allowed, Never };

// Asks for `path` read-only ("r") or for reading and writing ("rw", opened exclusively,
// so that nothing can mount the device while we write to it). With a prompt allowed,
// blocks until the user has answered it; with none, the service answers at once and a
// device the user would have to be asked about is not opened (`needsPrompt`).
SystemDiskAccess OpenThroughDiskService(const std::string &path, bool readOnly, PermissionPrompt prompt);

#endif
