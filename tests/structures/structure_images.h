// SPDX-License-Identifier: Apache-2.0
// Disk images made by the real tools for the decoders' tests, the tools' own reports on
// them, and a reader of an image file as the decoders ask for sectors.
#ifndef TARVIN_STRUCTURE_IMAGES_H
#define TARVIN_STRUCTURE_IMAGES_H

#include <cstdint>
#include <map>
#include <string>

#include "sector_reader.h"

namespace structimg {

// Sectors of the file from `firstSector` on; a read past the file's end fails.
structures::SectorReader FileReader(const std::string &path, uint64_t firstSector = 0);
uint64_t FileSectors(const std::string &path);

// Standard output of a shell command; "" when it fails.
std::string ToolOutput(const std::string &command);

// "" when every tool the images need is installed, else the first one missing.
std::string MissingTool();

// An MBR disk by sfdisk: a FAT16 primary (1) and an extended partition holding a FAT12
// (5) and an ext4 (6) logical drive. "" on success, else what failed.
std::string MakeMbrDisk(const std::string &path);

// A GPT disk by sgdisk: FAT32 (1), exFAT (2), NTFS (3), ext4 (4). "" on success.
std::string MakeGptDisk(const std::string &path);

// Landmark name to sector, as the tools report them for the volume at `start`
// (`sectors` long) of the image: fsstat for FAT, NTFS and ext4, dump.exfat for exFAT.
std::map<std::string, uint64_t> ToolVolumeLandmarks(const std::string &image, uint64_t start, uint64_t sectors);

}  // namespace structimg

#endif
