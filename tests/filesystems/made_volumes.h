// SPDX-License-Identifier: Apache-2.0
// Volumes and disks made by the file systems' own tools in a test's folder, the same
// files in each, and TSK's tools run on them to say what they find.
#ifndef TARVIN_TEST_MADE_VOLUMES_H
#define TARVIN_TEST_MADE_VOLUMES_H

#include <cstdint>
#include <string>
#include <vector>

#include "sector_source.h"

namespace madevolumes {

// What every volume holds, below its root: a small file, a file of many clusters in a
// folder, and a deleted file where the tools can delete without mounting.
inline constexpr const char kSmallFile[] = "HELLO.TXT";
inline constexpr const char kFolder[] = "DOCS";
inline constexpr const char kLargeFile[] = "DOCS/LARGE.BIN";
inline constexpr uint64_t kLargeSize = 300000;
inline constexpr const char kDeletedFile[] = "GONE.TXT";

// The kinds a volume can be made as; "" from MakeVolume when the tools are missing or
// refuse (the reason in `why`).
std::string MakeVolume(const std::string &kind, const std::string &folder, std::string *why);

// A disk with a partition table ("mbr" or "gpt") and two partitions, a FAT16 volume at
// sector 2048 and an ext4 volume after it; `starts` gets both starts.
std::string MakeDisk(const std::string &table, const std::string &folder, std::vector<uint64_t> *starts,
                     std::string *why);

// Standard output of a shell command; `status` gets its exit status.
std::string Shell(const std::string &command, int *status = nullptr);
bool Have(const std::string &program);

// A file read with pread, as a sector source.
class FileSource {
public:
    explicit FileSource(const std::string &path);
    ~FileSource();
    FileSource(const FileSource &) = delete;
    FileSource &operator=(const FileSource &) = delete;
    const filesystems::SectorSource &Source() const { return source_; }

private:
    int fd_;
    filesystems::SectorSource source_;
};

}  // namespace madevolumes

#endif
