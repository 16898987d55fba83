// SPDX-License-Identifier: Apache-2.0
// GPT disk images for tests, made by the real tools: the table by sfdisk (through a loop
// device of 4096-byte sectors for a 4Kn image), each file system by its mkfs in a scratch
// file beside the image, copied into place.
#ifndef TARVIN_TEST_GPT_IMAGES_H
#define TARVIN_TEST_GPT_IMAGES_H

#include <cstdint>
#include <string>
#include <vector>

namespace testimg {

enum class FileSystemKind { None, Fat12, Fat16, Fat32, Ntfs, Exfat };

constexpr const char kBasicDataGuid[] = "EBD0A0A2-B9E5-4433-87C0-68B6B72699C7";
constexpr const char kEfiSystemGuid[] = "C12A7328-F81F-11D2-BA4B-00A0C93EC93B";
constexpr const char kLinuxFilesystemGuid[] = "0FC63DAF-8483-4772-8E79-3D69D8477DE4";

struct GptPartitionSpec {
    uint64_t start;    // in the image's own sectors
    uint64_t sectors;
    FileSystemKind fileSystem = FileSystemKind::None;
    std::string typeGuid = kBasicDataGuid;
};

// "" when every tool these images need is on the machine, else the first one missing.
std::string MissingGptTool();

// A sparse image of `bytes` with a GPT of `sectorSize`-byte sectors (512 or 4096; 4096
// needs root and loop devices) holding the partitions with their file systems.
// "" on success, else what failed.
std::string MakeGptImage(const std::string &path, uint64_t bytes, const std::vector<GptPartitionSpec> &partitions,
                         unsigned sectorSize = 512);

// A file system of `bytes` made in a scratch file and copied into `image` at byte
// `offset`, its zero blocks left as holes. "" on success, else what failed.
std::string PutFileSystem(const std::string &image, uint64_t offset, uint64_t bytes, FileSystemKind kind,
                          unsigned sectorSize = 512);

// Moves entry `number` (from 1) of both GPTs of a 512-byte sectored image to the LBAs
// given, with every CRC made right again: a table that checks out yet holds what no tool
// would write. "" on success.
std::string RewriteGptEntry(const std::string &image, int number, uint64_t firstLba, uint64_t lastLba);

// Runs a shell command (its arguments quoted by the caller); its exit status.
int RunTool(const std::string &command);

// `path` in single quotes for a shell.
std::string ShellQuoted(const std::string &path);

}  // namespace testimg

#endif
