// SPDX-License-Identifier: Apache-2.0
// The lines of the extended boot sector view: the boot sector decoded by the file
// system it belongs to, with the 32-bit and 64-bit fields the plain view leaves out.
#include "boot_sector_decoding.h"
#include "fat_boot_sector_layout.h"
#include "field_line.h"
#include "mbr_layout.h"
#include "structure_view_lines.h"

namespace {

using structures::BootSectorKind;

// Casts to unsigned long long so the value always matches %llu, whatever type uint64_t is on the
// platform.
std::string Number(uint64_t value) { return Formatted("%llu", (unsigned long long)value); }
// Pads to at least two upper-case digits. For example, 0xF8 gives "F8 (Hex)".
std::string Hex2(unsigned value) { return Formatted("%02X (Hex)", value); }
// Splits the serial into its high and low 16 bits as two four-digit groups. For example,
// 0x1234ABCD gives "1234-ABCD".
std::string Serial(uint32_t serial) { return Formatted("%04X-%04X", serial >> 16, serial & 0xFFFF); }
std::string Text(const std::string &stored)
{
    return StoredText(reinterpret_cast<const unsigned char *>(stored.data()), stored.size());
}

// Writes one field line per decoded FAT value. The FAT32-only values are left out for FAT12 and
// FAT16, so those views are shorter.
void AddFat(const structures::FatBootSector &f, LineStack *lines)
{
    const bool fat32 = f.kind == BootSectorKind::Fat32;
    lines->Field("Betriebssystem ID", Text(f.oemName));
    lines->Field("Bytes pro Sektor", Number(f.bytesPerSector));
    lines->Field("Sektoren pro Cluster", Number(f.sectorsPerCluster));
    lines->Field("reservierte Sektoren", Number(f.reservedSectors));
    lines->Field("Anzahl FAT's", Number(f.fatCount));
    lines->Field("maximale Anzahl Eintr\x84ge im Hauptverzeichnis", Number(f.rootEntries));
    lines->Field("Anzahl Sektoren (16 Bit)", Number(f.totalSectors16));
    lines->Field("Anzahl Sektoren (32 Bit)", Number(f.totalSectors32));
    lines->Field("Media Descriptor", Hex2(f.media));
    lines->Field("Sektoren pro FAT (16 Bit)", Number(f.sectorsPerFat16));
    // The 32-bit FAT size is shown for FAT32 only. The 16-bit one is shown for every FAT kind,
    // even when it is zero.
    if (fat32)
        lines->Field("Sektoren pro FAT (32 Bit)", Number(f.sectorsPerFat32));
    lines->Field("Sektoren pro Spur", Number(f.sectorsPerTrack));
    lines->Field("Anzahl K\x94pfe", Number(f.heads));
    lines->Field("versteckte Sektoren (32 Bit)", Number(f.hiddenSectors));
    if (fat32) {
        lines->Field("Flags", Formatted("%04X (Hex)", f.extendedFlags));
        // The high byte is the major number and the low byte the minor. For example, 0x0001 gives
        // "0.1".
        lines->Field("Version", Formatted("%u.%u", f.version >> 8, f.version & 0xFF));
        lines->Field("Cluster des Hauptverzeichnisses", Number(f.rootCluster));
        lines->Field("Sektor der FSInfo", Number(f.fsInfoSector));
        lines->Field("Sektor der Bootsektor-Sicherung", Number(f.backupBootSector));
    }
    lines->Field("Laufwerksnummer", Hex2(f.driveNumber));
    lines->Field("erweiterte Kennung", Hex2(f.extendedSignature));
    lines->Field("Seriennummer", Serial(f.serial));
    lines->Field("Datentr\x84gername", Text(f.label));
    lines->Field("Dateisystemtyp", Text(f.fileSystemType));
    lines->Field("Anzahl Cluster", Number(f.clusterCount));
}

// Takes the raw sector as well, because the OEM name is read straight from its bytes at kOemNameAt
// rather than from the decoded structure.
void AddExfat(const structures::ExfatBootSector &x, const unsigned char *sector, LineStack *lines)
{
    lines->Field("Betriebssystem ID", StoredText(sector + kOemNameAt, kOemNameLength));
    lines->Field("Partitionsoffset (Sektoren)", Number(x.partitionOffset));
    lines->Field("Anzahl Sektoren (64 Bit)", Number(x.volumeLength));
    lines->Field("erster Sektor der FAT", Number(x.fatOffset));
    lines->Field("Sektoren pro FAT", Number(x.fatLength));
    lines->Field("erster Sektor des Cluster-Bereichs", Number(x.clusterHeapOffset));
    lines->Field("Anzahl Cluster", Number(x.clusterCount));
    lines->Field("Cluster des Hauptverzeichnisses", Number(x.rootCluster));
    lines->Field("Seriennummer", Serial(x.serial));
    // The minor number always has two digits. For example, revision 0x0100 gives "1.00".
    lines->Field("Version", Formatted("%u.%02u", x.revision >> 8, x.revision & 0xFF));
    lines->Field("Flags", Formatted("%04X (Hex)", x.volumeFlags));
    // The sector size is stored as a power-of-two exponent, so shift 9 gives 512. Shifting a
    // 64-bit one keeps shifts above 31 from overflowing an int.
    lines->Field("Bytes pro Sektor", Number(uint64_t(1) << x.bytesPerSectorShift));
    lines->Field("Sektoren pro Cluster", Number(uint64_t(1) << x.sectorsPerClusterShift));
    lines->Field("Anzahl FAT's", Number(x.fatCount));
    lines->Field("Laufwerksnummer", Hex2(x.driveSelect));
    // A value above 100 cannot be a percentage, so it shows the looked-up "unbekannt". For
    // example, 0xFF does.
    lines->Field("belegt", x.percentInUse <= 100 ? Formatted("%u %%", x.percentInUse) : lines->Shown("unbekannt"));
}

void AddNtfs(const structures::NtfsBootSector &n, const unsigned char *sector, LineStack *lines)
{
    lines->Field("Betriebssystem ID", StoredText(sector + kOemNameAt, kOemNameLength));
    lines->Field("Bytes pro Sektor", Number(n.bytesPerSector));
    lines->Field("Sektoren pro Cluster", Number(n.sectorsPerCluster));
    lines->Field("Media Descriptor", Hex2(n.media));
    lines->Field("Sektoren pro Spur", Number(n.sectorsPerTrack));
    lines->Field("Anzahl K\x94pfe", Number(n.heads));
    lines->Field("versteckte Sektoren (32 Bit)", Number(n.hiddenSectors));
    lines->Field("Anzahl Sektoren (64 Bit)", Number(n.totalSectors));
    lines->Field("Cluster der MFT", Number(n.mftCluster));
    lines->Field("Cluster des MFT-Spiegels", Number(n.mftMirrorCluster));
    // A zero size is shown as unknown instead of as 0. The same holds for the index buffer size on
    // the next line.
    lines->Field("Bytes pro MFT-Eintrag", n.recordBytes ? Number(n.recordBytes) : lines->Shown("unbekannt"));
    lines->Field("Bytes pro Indexpuffer", n.indexBytes ? Number(n.indexBytes) : lines->Shown("unbekannt"));
    // The NTFS serial is 64 bits wide and is shown as sixteen hex digits with no dash grouping.
    lines->Field("Seriennummer", Formatted("%016llX", (unsigned long long)n.serial));
}

// The names of recognised kinds are technical and stay untranslated. Unknown, and any value
// outside the listed cases, falls through to the German "unbekannt", which the caller looks up.
const char *KindName(BootSectorKind kind)
{
    switch (kind) {
    case BootSectorKind::Fat12: return "FAT12";
    case BootSectorKind::Fat16: return "FAT16";
    case BootSectorKind::Fat32: return "FAT32";
    case BootSectorKind::Exfat: return "exFAT";
    case BootSectorKind::Ntfs: return "NTFS";
    case BootSectorKind::Unknown: break;
    }
    return "unbekannt";
}

}  // namespace

// Builds the view top down: a heading line with x 150 and depth 40, then the file system field 30
// pels lower, then the decoded fields, then the signature sentence 40 pels below the last line.
std::vector<ViewLine> ComposeExtendedBootSectorLines(const unsigned char *sector, TextLookup shown)
{
    std::vector<ViewLine> lines;
    lines.push_back({shown("Bootsektor der logischen Partition (erweitert):"), 150, 40, true});
    LineStack stack(&lines, shown);
    const BootSectorKind kind = structures::IdentifyBootSector(sector);
    // Only the unknown case goes through the lookup, so the recognised names appear unchanged in
    // every language.
    stack.Field("Dateisystem", kind == BootSectorKind::Unknown ? shown(KindName(kind)) : KindName(kind), 30);
    structures::FatBootSector fat;
    structures::ExfatBootSector exfat;
    structures::NtfsBootSector ntfs;
    // FAT decoding is tried for every sector, but its lines are used only when the decoded kind
    // agrees with the identified kind. When no decoder succeeds, only the file system and
    // signature lines appear.
    if (structures::DecodeFatBootSector(sector, &fat) && fat.kind == kind)
        AddFat(fat, &stack);
    else if (kind == BootSectorKind::Exfat && structures::DecodeExfatBootSector(sector, &exfat))
        AddExfat(exfat, sector, &stack);
    else if (kind == BootSectorKind::Ntfs && structures::DecodeNtfsBootSector(sector, &ntfs))
        AddNtfs(ntfs, sector, &stack);
    // The plain view's two sentences, whole, and so already translated.
    stack.Add(shown(HasBootSignature(sector) ? " Bootsektorkennung (55AA Hex) g\x81ltig!"
                                             : " Bootsektorkennung (55AA Hex) ung\x81ltig!"),
              40);
    return lines;
}
