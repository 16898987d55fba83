// SPDX-License-Identifier: Apache-2.0
// The index alone, on a small tree built by hand: overlapping runs (many records in one
// sector, a deleted file over a live one) all found, the narrowest area named, slack
// and unallocated told apart, paths found as stored and a file's runs in file order.
#include <gtest/gtest.h>

#include "volume_index.h"

namespace {

using filesystems::OwnerKind;
using filesystems::VolumeIndex;

class HandBuiltIndex : public ::testing::Test {
protected:
    void SetUp() override
    {
        root_ = index_.AddEntry("", 0, 2, 0, true, false);
        docs_ = index_.AddEntry("Docs", root_, 10, 0, true, false);
        file_ = index_.AddEntry("Brief.txt", docs_, 11, 1500, false, false);
        gone_ = index_.AddEntry("ALT.TXT", docs_, 12, 600, false, true);
        index_.AddArea("FAT 1", {1, 9});
        index_.AddArea("root directory", {10, 4});
        index_.AddArea("whole", {0, 1000});
        // Two records in sector 10, the file in two pieces out of order, its slack.
        index_.AddRun(OwnerKind::Entry, docs_, {10, 1}, 64);
        index_.AddRun(OwnerKind::Entry, file_, {10, 1}, 96);
        index_.AddRun(OwnerKind::Data, file_, {500, 2}, 1024);
        index_.AddRun(OwnerKind::Slack, file_, {502, 2}, 2048);
        index_.AddRun(OwnerKind::Data, file_, {200, 2}, 0);
        // A long run far back: the walk back must still reach it.
        index_.AddRun(OwnerKind::Data, gone_, {100, 450}, 0);
        index_.AddUnallocated({700, 10});
        index_.Seal(2000);
    }

    VolumeIndex index_;
    uint32_t root_ = 0, docs_ = 0, file_ = 0, gone_ = 0;
};

TEST_F(HandBuiltIndex, OwnersOfASectorAreEveryRunOverIt)
{
    struct Row {
        uint64_t sector;
        std::vector<std::tuple<OwnerKind, uint32_t, uint64_t>> owners;
    };
    const Row rows[] = {
        {10, {{OwnerKind::Entry, 1, 64}, {OwnerKind::Entry, 2, 96}}},
        {201, {{OwnerKind::Data, 3, 51712}, {OwnerKind::Data, 2, 512}}},
        {501, {{OwnerKind::Data, 3, 205312}, {OwnerKind::Data, 2, 1536}}},
        {503, {{OwnerKind::Slack, 2, 2560}, {OwnerKind::Data, 3, 206336}}},
        {549, {{OwnerKind::Data, 3, 229888}}},
        {550, {}},
        {99, {}},
    };
    for (const Row &row : rows) {
        std::vector<std::tuple<OwnerKind, uint32_t, uint64_t>> found;
        for (const filesystems::SectorOwner &owner : index_.Owners(row.sector))
            found.emplace_back(owner.kind, owner.entry, owner.byteOffset);
        std::sort(found.begin(), found.end());
        std::vector<std::tuple<OwnerKind, uint32_t, uint64_t>> expected = row.owners;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(found, expected) << "sector " << row.sector;
    }
}

TEST_F(HandBuiltIndex, AreaIsTheNarrowestThenUnallocatedSlackOrData)
{
    VolumeIndex plain;
    plain.AddEntry("", 0, 2, 0, true, false);
    plain.AddRun(OwnerKind::Slack, 0, {30, 2}, 0);
    plain.AddRun(OwnerKind::Data, 0, {40, 1}, 0);
    plain.AddUnallocated({50, 5});
    plain.Seal(100);
    const std::pair<uint64_t, const char *> rows[] = {
        {31, "slack"}, {40, "data"}, {52, "unallocated"}, {99, "data"}, {100, ""}};
    for (const auto &[sector, area] : rows)
        EXPECT_EQ(plain.Area(sector), area) << sector;
    EXPECT_EQ(index_.Area(5), "FAT 1");
    EXPECT_EQ(index_.Area(12), "root directory");
    EXPECT_EQ(index_.Area(705), "whole");
}

TEST_F(HandBuiltIndex, PathsAndRuns)
{
    EXPECT_EQ(index_.PathOf(file_), "/Docs/Brief.txt");
    EXPECT_EQ(index_.PathOf(root_), "/");
    EXPECT_EQ(index_.FindPath("/Docs/Brief.txt"), file_);
    EXPECT_EQ(index_.FindPath("docs/BRIEF.TXT"), file_);
    EXPECT_EQ(index_.FindPath("/"), root_);
    EXPECT_FALSE(index_.FindPath("/Docs/Other"));
    EXPECT_TRUE(index_.Entry(gone_).deleted);
    const std::vector<filesystems::SectorSpan> runs = index_.DataRuns(file_);
    EXPECT_EQ(runs, (std::vector<filesystems::SectorSpan>{{200, 2}, {500, 2}}));
    EXPECT_EQ(index_.Children(docs_), (std::vector<uint32_t>{file_, gone_}));
}

// A tree whose parents loop (a hostile directory) still gives a path, bounded.
TEST(VolumeIndexAlone, LoopingParentsGiveABoundedPath)
{
    VolumeIndex index;
    index.AddEntry("", 0, 2, 0, true, false);
    const uint32_t a = index.AddEntry("A", 2, 3, 0, true, false);
    index.AddEntry("B", a, 4, 0, true, false);
    index.Seal(10);
    EXPECT_LE(index.PathOf(2).size(), 3 * 2u + 1);
}

}  // namespace
