// SPDX-License-Identifier: Apache-2.0
// What one file system keeps where: its areas, the unallocated stretches and, for each
// file or directory, its runs of sectors, its metadata record and its directory entry.
// Built once, then asked many times; knows nothing of how it was read.
#ifndef TARVIN_VOLUME_INDEX_H
#define TARVIN_VOLUME_INDEX_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace filesystems {

// How a sector belongs to a file: its contents; the end of its last cluster past its
// size; another stream of it (an index, an extent tree, an alternate stream); the record
// of its inode or MFT entry; the directory entry that names it (FAT's entry is both).
enum class OwnerKind : uint8_t { Data, Slack, Attribute, Metadata, Entry };

const char *OwnerKindName(OwnerKind kind);

// A stretch of sectors counted from the volume's start.
struct SectorSpan {
    uint64_t first = 0;
    uint64_t count = 0;
    bool operator==(const SectorSpan &) const = default;
};

// One file or directory as its directory stores it. Entry 0 is the root.
struct TreeEntry {
    std::string_view name;  // as stored, unescaped; "" for the root
    uint32_t parent = 0;    // the root is its own parent
    uint64_t inode = 0;
    uint64_t size = 0;
    bool directory = false;
    bool deleted = false;
};

struct SectorOwner {
    OwnerKind kind = OwnerKind::Data;
    uint32_t entry = 0;      // in the tree
    uint64_t byteOffset = 0; // Data, Slack, Attribute: of the sector in its stream; else of the record in the sector
};

class VolumeIndex {
public:
    // Building: the root first, then entries after their directories.
    uint32_t AddEntry(std::string_view name, uint32_t parent, uint64_t inode, uint64_t size, bool directory,
                      bool deleted);
    void AddRun(OwnerKind kind, uint32_t entry, SectorSpan span, uint64_t byteOffset);
    // Areas with a name of the file system's own ("FAT 1", "inode table"); a sector in
    // several takes the narrowest.
    void AddArea(std::string_view name, SectorSpan span);
    void AddUnallocated(SectorSpan span);
    // Sorts what was added; asking before is wrong, adding after too.
    void Seal(uint64_t volumeSectors);

    uint64_t VolumeSectors() const { return volumeSectors_; }
    // The narrowest named area, else "unallocated", "slack" when only slack lies there,
    // "data" inside the volume, "" past its end.
    std::string Area(uint64_t sector) const;
    std::vector<SectorOwner> Owners(uint64_t sector) const;

    size_t EntryCount() const { return entries_.size(); }
    TreeEntry Entry(uint32_t entry) const;
    // "/DIR/FILE" with the names as stored; "/" for the root. Bounded by the tree's size.
    std::string PathOf(uint32_t entry) const;
    // The entry of a path of names separated by '/', exact first, then ignoring the case
    // of ASCII letters (FAT's short names); a live entry before a deleted one.
    std::optional<uint32_t> FindPath(std::string_view path) const;
    // An entry's data in file order, adjoining runs joined.
    std::vector<SectorSpan> DataRuns(uint32_t entry) const;
    std::vector<uint32_t> Children(uint32_t entry) const;

    size_t MemoryBytes() const;

private:
    struct Entry_ {
        uint32_t parent;
        uint32_t nameBegin;
        uint32_t nameLength;
        uint8_t flags;
        uint64_t inode;
        uint64_t size;
    };
    struct Run {
        uint64_t first;
        uint64_t byteOffset;
        uint32_t count;
        uint32_t entryAndKind;
    };
    struct Area_ {
        uint64_t first;
        uint64_t count;
        uint32_t name;
    };
    template <typename Span>
    static void SortWithReach(std::vector<Span> *spans, std::vector<uint64_t> *reach);
    template <typename Span, typename Visit>
    static void VisitCovering(const std::vector<Span> &spans, const std::vector<uint64_t> &reach, uint64_t sector,
                              Visit visit);
    std::optional<uint32_t> FindChild(uint32_t parent, std::string_view name, bool ignoreCase) const;

    std::string names_;
    std::vector<Entry_> entries_;
    std::vector<Run> runs_;
    std::vector<uint64_t> runReach_;  // the furthest end of runs_[0..i]
    std::vector<std::string> areaNames_;
    std::vector<Area_> areas_;
    std::vector<uint64_t> areaReach_;
    std::vector<SectorSpan> unallocated_;
    uint64_t volumeSectors_ = 0;
};

}  // namespace filesystems

#endif
