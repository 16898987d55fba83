// SPDX-License-Identifier: Apache-2.0
#include "sector_image.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace filesystems {

namespace {

constexpr uint64_t kSector = 512;
// TSK reads 64 KiB at a time into its cache; larger reads of its own come in pieces.
constexpr uint64_t kPieceSectors = 256;

// TSK takes the image as a C struct that begins with its own record.
struct SectorImage {
    TSK_IMG_INFO info;
    const SectorSource *source;
    uint8_t piece[kPieceSectors * kSector];
};

// Whole sectors are read, a piece at a time, and the bytes asked for copied out: TSK
// asks at any byte offset.
ssize_t ReadBytes(TSK_IMG_INFO *info, TSK_OFF_T offset, char *buffer, size_t length)
{
    auto *image = reinterpret_cast<SectorImage *>(info);
    const uint64_t size = image->source->sectorCount * kSector;
    if (offset < 0 || uint64_t(offset) > size) {
        tsk_error_reset();
        tsk_error_set_errno(TSK_ERR_IMG_READ_OFF);
        return -1;
    }
    length = size_t(std::min<uint64_t>(length, size - uint64_t(offset)));
    size_t done = 0;
    while (done < length) {
        const uint64_t at = uint64_t(offset) + done;
        const uint64_t first = at / kSector;
        const uint64_t skip = at % kSector;
        const uint64_t wanted = std::min<uint64_t>(length - done, kPieceSectors * kSector - skip);
        const uint32_t count = uint32_t((skip + wanted + kSector - 1) / kSector);
        if (image->source->read(first, count, image->piece) != 0) {
            tsk_error_reset();
            tsk_error_set_errno(TSK_ERR_IMG_READ);
            return -1;
        }
        std::memcpy(buffer + done, image->piece + skip, wanted);
        done += wanted;
    }
    return ssize_t(done);
}

void Close(TSK_IMG_INFO *info)
{
    std::free(info);
}

void Describe(TSK_IMG_INFO *, FILE *out)
{
    std::fputs("Tarvin medium\n", out);
}

}  // namespace

ImageHandle OpenSectorImage(const SectorSource &source)
{
    if (source.sectorCount == 0 || source.sectorCount > uint64_t(INT64_MAX) / kSector)
        return nullptr;
    // Zeroed: TSK's cache counts on empty entries.
    auto *image = static_cast<SectorImage *>(std::calloc(1, sizeof(SectorImage)));
    if (!image)
        return nullptr;
    image->source = &source;
    image->info.tag = TSK_IMG_INFO_TAG;
    TSK_IMG_INFO *opened = tsk_img_open_external(image, TSK_OFF_T(source.sectorCount * kSector), kSector, ReadBytes,
                                                 Close, Describe);
    if (!opened) {
        std::free(image);
        return nullptr;
    }
    return ImageHandle(opened);
}

}  // namespace filesystems
