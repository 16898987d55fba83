// SPDX-License-Identifier: Apache-2.0
#include "medium_content.h"

#include <algorithm>
#include <blkid/blkid.h>
#include <cstring>
#include <vector>

namespace dos {

namespace {

// Names a user knows better than libblkid's own; the rest are said as libblkid has them.
struct KnownName {
    // Compared with libblkid's TYPE value by exact, case-sensitive match.
    const char *type;
    const char *name;
};

// Searched in order, so if a type appeared twice its first name would win.
constexpr KnownName kKnownNames[] = {
    {"iso9660", "ISO 9660"},
    {"udf", "UDF"},
    {"ntfs", "NTFS file system"},
    {"exfat", "exFAT file system"},
    {"vfat", "FAT file system"},
    {"swap", "Linux swap space"},
    {"crypto_LUKS", "LUKS encrypted volume"},
    {"LVM2_member", "LVM physical volume"},
    {"linux_raid_member", "Linux RAID member"},
};

// A known name comes first. Otherwise a type whose USAGE is "filesystem" gets " file system"
// appended ("ext4" becomes "ext4 file system"), and any other type is returned as libblkid spells
// it. `usage` may be null when the USAGE lookup found nothing.
std::string NameOf(const char *type, const char *usage)
{
    for (const KnownName &known : kKnownNames)
        if (std::strcmp(type, known.type) == 0)
            return known.name;
    if (usage && std::strcmp(usage, "filesystem") == 0)
        return std::string(type) + " file system";
    return type;
}

}  // namespace

MediumContent DescribeMediumContent(int fd, uint32_t unit)
{
    MediumContent content;
    // A negative descriptor returns an empty content without probing: names "" and volume false.
    blkid_probe probe = fd >= 0 ? blkid_new_probe() : nullptr;
    if (!probe)
        return content;
    std::vector<std::string> names;
    if (blkid_probe_set_device(probe, fd, 0, 0) == 0) {
        // Zero leaves libblkid's own sector size in place.
        if (unit != 0)
            blkid_probe_set_sectorsize(probe, unit);
        blkid_probe_enable_superblocks(probe, 1);
        blkid_probe_set_superblocks_flags(probe, BLKID_SUBLKS_TYPE | BLKID_SUBLKS_USAGE);
        blkid_probe_enable_partitions(probe, 1);
        // One signature a call, through every chain: a medium may carry several.
        while (blkid_do_probe(probe) == 0) {
            const char *type = nullptr, *usage = nullptr, *table = nullptr;
            std::string name;
            // A superblock match sets TYPE, while a partition table match sets PTTYPE instead. Any
            // TYPE marks a volume, whether or not it has a known name.
            if (blkid_probe_lookup_value(probe, "TYPE", &type, nullptr) == 0 && type) {
                blkid_probe_lookup_value(probe, "USAGE", &usage, nullptr);
                name = NameOf(type, usage);
                content.volume = true;
            } else if (blkid_probe_lookup_value(probe, "PTTYPE", &table, nullptr) == 0 && table &&
                       std::strcmp(table, "dos") != 0 && std::strcmp(table, "gpt") != 0) {
                name = std::string(table) + " partition table";
            }
            // Duplicates are dropped and first-seen order is kept, so "ISO 9660" then "UDF" joins
            // to "ISO 9660 and UDF".
            if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
                names.push_back(name);
        }
    }
    // Reached on both paths, including when set_device failed and `names` stayed empty.
    blkid_free_probe(probe);
    for (const std::string &name : names)
        content.names += (content.names.empty() ? "" : " and ") + name;
    return content;
}

}  // namespace dos
