#include "journal_check.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "block_device.h"
#include "device_io.h"
#include "doscalls.h"
#include "error_codes.h"
#include "machine_journal.h"

namespace dos {

APIRET OpenJournalMedium(const std::string &path, bool forWriting, std::shared_ptr<Medium> *out)
{
    auto medium = std::make_shared<Medium>();
    medium->source = path;
    medium->readOnly = !forWriting;
    medium->fd = ::open(path.c_str(), (forWriting ? O_RDWR : O_RDONLY) | O_CLOEXEC);
    if (medium->fd < 0)
        return ErrnoToCode(errno, Transfer::Open);

    struct stat st;
    if (::fstat(medium->fd, &st) != 0)
        return ErrnoToCode(errno, Transfer::Open);
    if (S_ISBLK(st.st_mode)) {
        BlockDeviceInfo block;
        if (int rc = QueryBlockDevice(medium->fd, &block))
            return ErrnoToCode(rc, Transfer::Open);
        medium->blockDevice = true;
        medium->sectors = block.bytes / kSectorSize;
        if (forWriting && block.readOnly)
            return ERROR_WRITE_PROTECT;
    } else if (S_ISREG(st.st_mode)) {
        medium->sectors = uint64_t(st.st_size) / kSectorSize;
    } else {
        return ERROR_NOT_DOS_DISK;
    }
    *out = std::move(medium);
    return NO_ERROR;
}

int CompareWithEntry(Medium &medium, const JournalEntry &entry, EntryComparison *comparison)
{
    const size_t count = entry.oldContents.size();
    std::vector<unsigned char> now(count);
    if (int rc = ReadMediumBytes(medium, entry.offset, now.data(), count))
        return rc;
    EntryComparison result;
    for (size_t piece = 0; piece < entry.newPieceSums.size(); ++piece) {
        const size_t at = piece * kJournalPieceSize;
        const size_t length = std::min(kJournalPieceSize, count - at);
        if (Crc32c(now.data() + at, length) == entry.newPieceSums[piece])
            ++result.writtenPieces;
        else if (std::memcmp(now.data() + at, entry.oldContents.data() + at, length) == 0)
            ++result.oldPieces;
        else
            result.changedSectors.push_back((entry.offset + at) / kJournalPieceSize);
    }
    *comparison = std::move(result);
    return 0;
}

uint32_t JournalStateOf(const EntryComparison &comparison)
{
    if (!comparison.changedSectors.empty())
        return MACHINE_JOURNAL_CHANGED;
    // A write cut short by a crash leaves some pieces new and some old: it landed in part.
    return comparison.writtenPieces == 0 && comparison.oldPieces > 0 ? MACHINE_JOURNAL_OLD : MACHINE_JOURNAL_WRITTEN;
}

}  // namespace dos
