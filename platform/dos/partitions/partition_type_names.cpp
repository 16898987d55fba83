// SPDX-License-Identifier: Apache-2.0
#include "partition_type_names.h"

#include <algorithm>
#include <cctype>

namespace dos {

namespace {

// One known type: its GUID in lower case, matched by exact string comparison, and its display
// name.
struct TypeName {
    const char *guid;  // lower case, as libblkid reports it
    const char *name;
};

// Searched by a linear scan in table order, so a type missing here is shown by its GUID instead.
constexpr TypeName kTypeNames[] = {
    {"c12a7328-f81f-11d2-ba4b-00a0c93ec93b", "EFI System"},
    {"024dee41-33e7-11d3-9d69-0008c781f39f", "MBR partition scheme"},
    {"21686148-6449-6e6f-744e-656564454649", "BIOS boot"},
    {"e3c9e316-0b5c-4db8-817d-f92df00215ae", "Microsoft reserved"},
    {"ebd0a0a2-b9e5-4433-87c0-68b6b72699c7", "Microsoft basic data"},
    {"5808c8aa-7e8f-42e0-85d2-e1e90434cfb3", "Microsoft LDM metadata"},
    {"af9b60a0-1431-4f62-bc68-3311714a69ad", "Microsoft LDM data"},
    {"de94bba4-06d1-4d40-a16a-bfd50179d6ac", "Windows recovery environment"},
    {"0fc63daf-8483-4772-8e79-3d69d8477de4", "Linux filesystem"},
    {"0657fd6d-a4ab-43c4-84e5-0933c84b4f4f", "Linux swap"},
    {"e6d6d379-f507-44c2-a23c-238f2a3df928", "Linux LVM"},
    {"a19d880f-05fc-4d3b-a006-743f0f84911e", "Linux RAID"},
    {"4f68bce3-e8cd-4db1-96e7-fbcaf984b709", "Linux root (x86-64)"},
    {"933ac7e1-2eb4-4f13-b844-0e14e2aef915", "Linux home"},
    {"bc13c2ff-59e6-4262-a352-b275fd6f7172", "Linux extended boot"},
    {"48465300-0000-11aa-aa11-00306543ecac", "Apple HFS/HFS+"},
    {"7c3457ef-0000-11aa-aa11-00306543ecac", "Apple APFS"},
    {"516e7cb4-6ecf-11d6-8ff8-00022d09712b", "FreeBSD"},
};

}  // namespace

std::string GptPartitionTypeName(const std::string &typeGuid)
{
    // The input is lower-cased byte by byte, passed through unsigned char so that tolower gets a
    // valid argument, which lets an upper-case spelling match a lower-case entry.
    std::string lower = typeGuid;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    for (const TypeName &t : kTypeNames)
        if (lower == t.guid)
            return t.name;
    // An unknown GUID comes back lower-cased, not in the caller's spelling.
    return lower;
}

}  // namespace dos
