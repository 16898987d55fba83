// SPDX-License-Identifier: Apache-2.0
// The file systems of the drives and disks the file dialog was opened on: read once
// under the progress window, then kept, so later questions (which file holds a sector)
// are answered at once. Forgotten when the machine's disks change.
#ifndef TARVIN_DEVICE_FILES_H
#define TARVIN_DEVICE_FILES_H

#include <cstdint>
#include <string>
#include <vector>

#include "volume_index.h"

// One volume of the device whose file system was read.
struct FilesVolume {
    std::string name;        // the partition's number on its disk; "" for a drive
    std::string fileSystem;  // TSK's name
    uint64_t first = 0;      // in the device's sectors
    const filesystems::VolumeIndex *index = nullptr;
};

// One line of the tree: an entry of a volume and how deep it lies.
struct FilesLine {
    size_t volume = 0;
    uint32_t entry = 0;
    unsigned depth = 0;
};

enum class FilesRead { Read, Cancelled, NoFileSystem, Unreadable };

// "C:" or "1:", as the machine names the devices.
std::string MachineDeviceName(char name);

// The volumes with a file system of `device`, or null when they were not read since
// the disks last changed.
const std::vector<FilesVolume> *KnownFiles(const std::string &device);
// Reads them under the progress window titled `title` (code page 437); its Cancel keeps
// nothing. Read when read now or already known.
FilesRead ReadFilesUnderProgress(const std::string &device, const char *title);

// The tree in directory order, entries after their directory, children one deeper.
// Bounded by the entries' count: a looping tree cannot make it longer.
std::vector<FilesLine> TreeLines(const std::vector<FilesVolume> &volumes);
// The file's data in the device's sectors, in file order.
std::vector<filesystems::SectorSpan> DeviceRuns(const FilesVolume &volume, uint32_t entry);

// The file whose data holds `sector` of `device` and the byte of the file there;
// false when the device's files were not read or no file's data lies there.
bool FileAtSector(const std::string &device, uint64_t sector, std::string *path, uint64_t *byteOffset);

#endif
