// SPDX-License-Identifier: Apache-2.0
#include "volume_index.h"

#include <algorithm>
#include <cctype>

namespace filesystems {

namespace {

constexpr uint8_t kDirectory = 1;
constexpr uint8_t kDeleted = 2;
// A run keeps its entry number in the low 29 bits and its OwnerKind in the top 3, so entry numbers
// above 536,870,911 lose their high bits.
constexpr unsigned kKindShift = 29;
constexpr uint32_t kEntryMask = (uint32_t(1) << kKindShift) - 1;

// Case is folded byte by byte through tolower, so letters spelled in more than one byte match only
// when their bytes are equal.
bool SameIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

const char *OwnerKindName(OwnerKind kind)
{
    switch (kind) {
    case OwnerKind::Data:
        return "data";
    case OwnerKind::Slack:
        return "slack";
    case OwnerKind::Attribute:
        return "attribute";
    case OwnerKind::Metadata:
        return "metadata";
    case OwnerKind::Entry:
        return "entry";
    }
    return "data";
}

// An entry's number is its position, and the first entry is made its own parent, which is how
// PathOf, Children and FindChild tell the root. All names share one string, and each entry keeps
// an offset and length into it.
uint32_t VolumeIndex::AddEntry(std::string_view name, uint32_t parent, uint64_t inode, uint64_t size,
                               bool directory, bool deleted)
{
    const uint32_t entry = uint32_t(entries_.size());
    entries_.push_back({entry == 0 ? 0 : parent, uint32_t(names_.size()), uint32_t(name.size()),
                        uint8_t((directory ? kDirectory : 0) | (deleted ? kDeleted : 0)), inode, size});
    names_.append(name);
    return entry;
}

// Runs of zero sectors are dropped, and a count above UINT32_MAX is cut down to fit the field.
void VolumeIndex::AddRun(OwnerKind kind, uint32_t entry, SectorSpan span, uint64_t byteOffset)
{
    if (span.count != 0)
        runs_.push_back({span.first, byteOffset, uint32_t(std::min<uint64_t>(span.count, UINT32_MAX)),
                         (entry & kEntryMask) | uint32_t(kind) << kKindShift});
}

// Each name is kept once, found by a linear search, and each area stores the index of its name.
void VolumeIndex::AddArea(std::string_view name, SectorSpan span)
{
    if (span.count == 0)
        return;
    auto known = std::find(areaNames_.begin(), areaNames_.end(), name);
    if (known == areaNames_.end())
        known = areaNames_.insert(areaNames_.end(), std::string(name));
    areas_.push_back({span.first, span.count, uint32_t(known - areaNames_.begin())});
}

void VolumeIndex::AddUnallocated(SectorSpan span)
{
    if (span.count == 0)
        return;
    // Only the last span is checked, so spans added in ascending order merge: {100,8} then {108,8}
    // becomes {100,16}. Others are appended and sorted in Seal.
    if (!unallocated_.empty() && unallocated_.back().first + unallocated_.back().count == span.first)
        unallocated_.back().count += span.count;
    else
        unallocated_.push_back(span);
}

// Spans sorted by their start, and for each the furthest end of it and those before:
// walking back from the last start at or before a sector, the walk can stop where that
// reach no longer passes the sector, so overlapping spans cost only their own number.
template <typename Span>
void VolumeIndex::SortWithReach(std::vector<Span> *spans, std::vector<uint64_t> *reach)
{
    // For spans {0,10}, {2,3}, {20,5} the reach is 10, 10, 25.
    std::sort(spans->begin(), spans->end(), [](const Span &a, const Span &b) { return a.first < b.first; });
    reach->resize(spans->size());
    uint64_t furthest = 0;
    for (size_t i = 0; i < spans->size(); ++i) {
        furthest = std::max(furthest, (*spans)[i].first + (*spans)[i].count);
        (*reach)[i] = furthest;
    }
}

template <typename Span, typename Visit>
void VolumeIndex::VisitCovering(const std::vector<Span> &spans, const std::vector<uint64_t> &reach, uint64_t sector,
                                Visit visit)
{
    auto after = std::upper_bound(spans.begin(), spans.end(), sector,
                                  [](uint64_t s, const Span &span) { return s < span.first; });
    // Here after is the first span starting past the sector. With the spans above and sector 4,
    // indexes 1 and 0 are visited. For sector 15 the walk stops at index 1, whose reach of 10 is
    // not past 15.
    for (size_t i = size_t(after - spans.begin()); i-- > 0 && reach[i] > sector;)
        if (sector - spans[i].first < spans[i].count)
            visit(spans[i]);
}

// Seal must run after the last Add call and before Area or Owners, which search the sorted spans
// through their reach.
void VolumeIndex::Seal(uint64_t volumeSectors)
{
    volumeSectors_ = volumeSectors;
    SortWithReach(&runs_, &runReach_);
    SortWithReach(&areas_, &areaReach_);
    std::sort(unallocated_.begin(), unallocated_.end(),
              [](const SectorSpan &a, const SectorSpan &b) { return a.first < b.first; });
    names_.shrink_to_fit();
    entries_.shrink_to_fit();
    runs_.shrink_to_fit();
}

// A named area wins, the narrowest when several cover the sector. Past the volume the answer is
// empty. Next comes unallocated, then slack when every owner is slack. Anything else, sectors with
// no owner included, reads as data.
std::string VolumeIndex::Area(uint64_t sector) const
{
    const Area_ *narrowest = nullptr;
    VisitCovering(areas_, areaReach_, sector, [&](const Area_ &area) {
        if (!narrowest || area.count < narrowest->count)
            narrowest = &area;
    });
    if (narrowest)
        return areaNames_[narrowest->name];
    if (sector >= volumeSectors_)
        return "";
    // Only the last unallocated span starting at or before the sector is checked.
    auto after = std::upper_bound(unallocated_.begin(), unallocated_.end(), sector,
                                  [](uint64_t s, const SectorSpan &span) { return s < span.first; });
    if (after != unallocated_.begin() && sector - std::prev(after)->first < std::prev(after)->count)
        return "unallocated";
    const std::vector<SectorOwner> owners = Owners(sector);
    const bool slackOnly = !owners.empty() && std::all_of(owners.begin(), owners.end(), [](const SectorOwner &o) {
        return o.kind == OwnerKind::Slack;
    });
    return slackOnly ? "slack" : "data";
}

std::vector<SectorOwner> VolumeIndex::Owners(uint64_t sector) const
{
    std::vector<SectorOwner> owners;
    // Stream runs give the byte of this sector within their stream: a data run at sector 1000 with
    // byteOffset 4096 gives 5120 for sector 1002. Metadata and entry runs keep their stored
    // offset.
    VisitCovering(runs_, runReach_, sector, [&](const Run &run) {
        const auto kind = OwnerKind(run.entryAndKind >> kKindShift);
        const bool inStream = kind == OwnerKind::Data || kind == OwnerKind::Slack || kind == OwnerKind::Attribute;
        owners.push_back({kind, run.entryAndKind & kEntryMask,
                          inStream ? run.byteOffset + (sector - run.first) * 512 : run.byteOffset});
    });
    // Walking back found them last-first; the user reads them in the disk's order.
    std::reverse(owners.begin(), owners.end());
    return owners;
}

TreeEntry VolumeIndex::Entry(uint32_t entry) const
{
    const Entry_ &e = entries_.at(entry);
    return {std::string_view(names_).substr(e.nameBegin, e.nameLength), e.parent, e.inode, e.size,
            (e.flags & kDirectory) != 0, (e.flags & kDeleted) != 0};
}

std::string VolumeIndex::PathOf(uint32_t entry) const
{
    std::vector<uint32_t> chain;
    // The walk stops at the root, or after as many steps as there are entries, so a parent cycle
    // cannot loop forever. Entry 5 named b under entry 3 named a under the root gives /a/b.
    for (uint32_t at = entry; at != 0 && chain.size() < entries_.size(); at = entries_[at].parent)
        chain.push_back(at);
    if (chain.empty())
        return "/";
    std::string path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        path.append("/").append(Entry(*it).name);
    return path;
}

std::vector<uint32_t> VolumeIndex::Children(uint32_t entry) const
{
    std::vector<uint32_t> children;
    // The scan starts at 1 because the root is its own parent, and each call scans every entry.
    for (uint32_t i = 1; i < entries_.size(); ++i)
        if (entries_[i].parent == entry)
            children.push_back(i);
    return children;
}

std::optional<uint32_t> VolumeIndex::FindChild(uint32_t parent, std::string_view name, bool ignoreCase) const
{
    std::optional<uint32_t> deleted;
    for (uint32_t i = 1; i < entries_.size(); ++i) {
        if (entries_[i].parent != parent)
            continue;
        const std::string_view stored = Entry(i).name;
        if (ignoreCase ? !SameIgnoringCase(stored, name) : stored != name)
            continue;
        // A live match is returned at once; otherwise the first deleted match found is returned.
        if (!(entries_[i].flags & kDeleted))
            return i;
        if (!deleted)
            deleted = i;
    }
    return deleted;
}

// Empty parts and . are skipped, so /a//./b finds a/b, while .. is looked up as a name. Each part
// tries the exact name before ignoring case, and an empty path gives the root.
std::optional<uint32_t> VolumeIndex::FindPath(std::string_view path) const
{
    if (entries_.empty())
        return std::nullopt;
    uint32_t at = 0;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (name.empty() || name == ".")
            continue;
        std::optional<uint32_t> child = FindChild(at, name, false);
        if (!child)
            child = FindChild(at, name, true);
        if (!child)
            return std::nullopt;
        at = *child;
    }
    return at;
}

// The entry's data runs are ordered by their place in the stream, not on disk. A run merges into
// the previous span only when it also follows that span on disk.
std::vector<SectorSpan> VolumeIndex::DataRuns(uint32_t entry) const
{
    std::vector<const Run *> mine;
    for (const Run &run : runs_)
        if ((run.entryAndKind & kEntryMask) == entry && OwnerKind(run.entryAndKind >> kKindShift) == OwnerKind::Data)
            mine.push_back(&run);
    std::sort(mine.begin(), mine.end(), [](const Run *a, const Run *b) { return a->byteOffset < b->byteOffset; });
    std::vector<SectorSpan> spans;
    for (const Run *run : mine) {
        if (!spans.empty() && spans.back().first + spans.back().count == run->first)
            spans.back().count += run->count;
        else
            spans.push_back({run->first, run->count});
    }
    return spans;
}

// This counts the reserved capacity of each vector, and leaves out areaNames_.
size_t VolumeIndex::MemoryBytes() const
{
    return names_.capacity() + entries_.capacity() * sizeof(Entry_) + runs_.capacity() * sizeof(Run) +
           runReach_.capacity() * sizeof(uint64_t) + areas_.capacity() * sizeof(Area_) +
           areaReach_.capacity() * sizeof(uint64_t) + unallocated_.capacity() * sizeof(SectorSpan);
}

}  // namespace filesystems
