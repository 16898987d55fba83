// SPDX-License-Identifier: Apache-2.0
#include "machine_setup.h"

#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <cinttypes>
#include <cstdarg>
#include <cstring>

#include "aligned_table.h"
#include "device_text.h"
#include "machine.h"
#include "sector_size.h"
#include "system_disk_attach.h"
#include "terminal_text.h"

namespace {

// One column per heading in PrintDeviceList; DeviceRow fills every Row in the same order, so
// adding a column means changing the count, the headings and DeviceRow together.
constexpr size_t kColumns = 12;
using Row = std::array<std::string, kColumns>;

// The format attribute lets the compiler check each call's arguments against its printf format;
// vsnprintf cuts longer text to 255 characters and still ends it with a null.
std::string Format(const char *format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char *format, ...)
{
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// Picks the largest binary unit the byte count reaches and shows one decimal place: 1,536,000,000
// bytes is past 1 GiB (1,073,741,824) but short of 1 TiB, so it shows as "1.4 GiB". Counts under 1
// MiB, zero included, show in KiB ("0.0 KiB"). The count is made a double before it is multiplied,
// so the product cannot wrap as 64-bit integer arithmetic would.
std::string SizeText(uint64_t sectors)
{
    const double bytes = static_cast<double>(sectors) * kSectorSize;
    if (bytes >= 1024.0 * 1024 * 1024 * 1024)
        return Format("%.1f TiB", bytes / (1024.0 * 1024 * 1024 * 1024));
    if (bytes >= 1024.0 * 1024 * 1024)
        return Format("%.1f GiB", bytes / (1024.0 * 1024 * 1024));
    if (bytes >= 1024.0 * 1024)
        return Format("%.1f MiB", bytes / (1024.0 * 1024));
    return Format("%.1f KiB", bytes / 1024.0);
}

// Builds one row in the heading order of PrintDeviceList; a value that is absent or does not apply
// becomes "-" so that no column is left empty.
Row DeviceRow(const MachineDevice &device)
{
    // A null source becomes the empty string, because a std::string cannot be built from a null
    // pointer.
    std::string source = device.source ? device.source : "";
    // Plain images and block devices are what a path names anyway; any other medium
    // (a virtual-machine image's format, an NBD export) is said.
    const std::string kind = device.mediumKind ? device.mediumKind : "";
    if (!kind.empty() && kind != "image" && kind != "block device" && kind != "demo")
        source += " (" + kind + ")";
    if (device.readOnly)
        source += " (read-only)";
    if (device.clamped)
        source += " (clamped)";
    if (device.beyondDiskReach)
        source += " (beyond disk reach)";
    // Only a non-null, non-empty GPT type name adds a note; otherwise the SOURCE text ends with
    // the notes above it.
    if (device.partitionTypeName && *device.partitionTypeName)
        source += Format(" (GPT type: %s)", device.partitionTypeName);
    // A drive that starts past sector 2^32 - 1 has no hidden-sector number at all.
    const bool hiddenFits = device.startSector <= UINT32_MAX;
    // Disk number 0 and partition type 0 show as "-". HIDDEN shows "-" for whole disks and for
    // drives whose start does not fit in 32 bits, so a truncated hiddenSectors value is never
    // printed.
    return Row{
        DeviceText(device.name),
        device.isPhysicalDisk ? "disk" : "drive",
        device.disk ? Format("%u", device.disk) : "-",
        device.partitionType ? Format("%02X", device.partitionType) : "-",
        Format("%" PRIu64, device.startSector),
        Format("%" PRIu64, device.sectorCount),
        SizeText(device.sectorCount),
        Format("%u/%u/%u", device.cylinders, device.heads, device.sectorsPerTrack),
        device.isPhysicalDisk || !hiddenFits ? "-" : Format("%u", device.hiddenSectors),
        Format("%u", device.sectorSize),
        device.tableType && *device.tableType ? device.tableType : "-",
        source,
    };
}

}  // namespace

// A path that stat cannot reach gets the system's reason from errno (for example "No such file or
// directory"). A path that stat does find, or anything containing "://", gets the machine's text
// for `code`.
std::string AttachFailureReason(const std::string &path, unsigned code)
{
    struct stat info;
    const bool isUri = path.find("://") != std::string::npos;  // names no file: the machine's text says why
    if (!isUri && stat(path.c_str(), &info) != 0)
        return std::strerror(errno);
    return MachineAttachErrorText(code);
}

int AttachDisks(const std::vector<std::string> &paths, bool readOnly, std::FILE *err, uint32_t sectorSize,
                const std::vector<uint32_t> &formats)
{
    // Only 4096 and 512 set a sector-size flag; any other value, including the default 0, sets
    // neither, which leaves the size to the machine.
    const uint32_t flags = (readOnly ? MACHINE_READ_ONLY : 0) | (sectorSize == 4096 ? MACHINE_SECTOR_SIZE_4096 : 0) |
                           (sectorSize == 512 ? MACHINE_SECTOR_SIZE_512 : 0);
    // With no paths the demo machine is attached instead. Only the read-only bit of `flags` is
    // passed on, so the sector size and formats have no effect there.
    if (paths.empty()) {
        const uint32_t code = MachineAttachDemoDisks(flags & MACHINE_READ_ONLY);
        if (code != 0) {
            std::fprintf(err, "tarvin: cannot set up the demo machine (error %u: %s)\n", code,
                         MachineAttachErrorText(code));
            return 0;
        }
        return 1;
    }
    // Stops at the first path that fails and leaves the paths before it attached; AttachPath has
    // already printed the reason. A format of 0, or a missing entry past the end of `formats`,
    // adds no bits.
    for (size_t i = 0; i < paths.size(); ++i)
        if (!AttachPath(paths[i], flags | (i < formats.size() ? formats[i] : 0), err))
            return 0;
    return 1;
}

// Devices and notes are each counted first and then queried by index; an index whose query fails
// is skipped rather than ending the list.
void PrintDeviceList(std::FILE *out)
{
    std::vector<Row> rows = {
        Row{"DEVICE", "KIND", "DISK", "TYPE", "START", "SECTORS", "SIZE", "C/H/S", "HIDDEN", "BYTES/SECTOR",
            "TABLE", "SOURCE"}};
    const uint32_t count = MachineDeviceCount();
    for (uint32_t i = 0; i < count; ++i) {
        MachineDevice device = {};
        if (MachineQueryDevice(i, &device) == 0)
            rows.push_back(DeviceRow(device));
    }
    PrintAlignedTable(out, rows);
    // Notes are printed after the table so that they do not break its alignment.
    const uint32_t notes = MachineNoteCount();
    for (uint32_t i = 0; i < notes; ++i) {
        MachineNote note = {};
        if (MachineQueryNote(i, &note) == 0)
            std::fprintf(out, "note: %s\n", TerminalText(note.text).c_str());
    }
}
