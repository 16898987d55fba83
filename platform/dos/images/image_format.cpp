// SPDX-License-Identifier: Apache-2.0
#include "image_format.h"

#include <cstring>
#include <strings.h>
#include <sys/stat.h>

#include "file_io.h"

namespace dos {

namespace {

constexpr ImageFormat kRaw{"raw", "image"};
constexpr ImageFormat kQcow2{"qcow2", "qcow2 image"};
constexpr ImageFormat kVmdk{"vmdk", "VMDK image"};
constexpr ImageFormat kVdi{"vdi", "VDI image"};
constexpr ImageFormat kVhd{"vpc", "VHD image"};
constexpr ImageFormat kVhdx{"vhdx", "VHDX image"};

constexpr const ImageFormat *kFormats[] = {&kRaw, &kQcow2, &kVmdk, &kVdi, &kVhd, &kVhdx};

constexpr char kDescriptorMagic[] = "# Disk DescriptorFile";

// Where a magic sits: from the start of the file, or from its end (the footer of a
// fixed VHD, which is a raw image followed by 512 bytes that are no disk sector).
enum class From { Start, End };

struct Magic {
    From from;
    unsigned offset;
    const char *bytes;
    unsigned length;
    const ImageFormat *format;
};

// VDI's own signature 0xBEDA107F (little-endian at 0x40) follows its free-text banner.
constexpr Magic kMagics[] = {
    {From::Start, 0, "QFI\xfb", 4, &kQcow2},
    {From::Start, 0, "KDMV", 4, &kVmdk},
    {From::Start, 0, kDescriptorMagic, sizeof(kDescriptorMagic) - 1, &kVmdk},
    {From::Start, 0x40, "\x7f\x10\xda\xbe", 4, &kVdi},
    {From::Start, 0, "vhdxfile", 8, &kVhdx},
    {From::Start, 0, "conectix", 8, &kVhd},
    {From::End, 512, "conectix", 8, &kVhd},
};

bool Matches(int fd, uint64_t size, const Magic &magic)
{
    if (size < magic.offset + magic.length)
        return false;
    const uint64_t at = magic.from == From::Start ? magic.offset : size - magic.offset;
    char found[32];
    static_assert(sizeof(found) >= 21, "room for the longest magic");
    return ReadFully(fd, found, magic.length, at) == 0 && std::memcmp(found, magic.bytes, magic.length) == 0;
}

}  // namespace

const ImageFormat &SniffImageFormat(int fd, DescriptorText descriptor)
{
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return kRaw;
    for (const Magic &magic : kMagics) {
        // Its extents name other files, so text that happens to begin a raw disk must not
        // make qemu open them.
        if (magic.bytes == kDescriptorMagic && descriptor == DescriptorText::Ignored)
            continue;
        if (Matches(fd, uint64_t(st.st_size), magic))
            return *magic.format;
    }
    return kRaw;
}

DescriptorText DescriptorTextFor(const std::string &path)
{
    constexpr char kSuffix[] = ".vmdk";
    constexpr size_t kLength = sizeof(kSuffix) - 1;
    const bool named = path.size() > kLength && ::strcasecmp(path.c_str() + path.size() - kLength, kSuffix) == 0;
    return named ? DescriptorText::Counts : DescriptorText::Ignored;
}

const ImageFormat *ImageFormatNamed(const std::string &qemuName)
{
    for (const ImageFormat *format : kFormats)
        if (qemuName == format->qemuName)
            return format;
    return nullptr;
}

bool IsRaw(const ImageFormat &format) { return &format == &kRaw; }

}  // namespace dos
