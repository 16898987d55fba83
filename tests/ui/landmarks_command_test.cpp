// SPDX-License-Identifier: Apache-2.0
// `tarvin --landmarks` from the real binary on an MBR disk made by sfdisk, mkfs.fat and
// mkfs.ext4: each line agrees with mmls and fsstat, on the drive a volume makes or on the
// disk for one that makes none; and every input it cannot work with gets status 2.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "captured_run.h"
#include "disk_images.h"
#include "structure_images.h"

namespace {

using Lines = std::vector<std::string>;

Lines SortedLines(const std::string &text)
{
    Lines lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return lines;
}

class LandmarksCommand : public ::testing::Test {
protected:
    CapturedRun Landmarks(const std::string &arguments)
    {
        return RunCaptured("XDG_STATE_HOME='" + dir_.path() + "' '" + std::string(TARVIN_BINARY) + "' --landmarks " +
                               arguments,
                           dir_.path());
    }

    testimg::TempDir dir_;
};

TEST_F(LandmarksCommand, EachLineAgreesWithMmlsAndFsstat)
{
    if (const std::string missing = structimg::MissingTool(); !missing.empty())
        GTEST_SKIP() << missing << " is not installed";
    const std::string image = dir_.file("mbr.img");
    ASSERT_EQ(structimg::MakeMbrDisk(image), "");
    // The FAT16 primary makes C:, the FAT12 logical drive D:; the ext4 one makes no
    // drive, so its landmarks are on disk 1: from the disk's start.
    const std::string mmls = structimg::ToolOutput("mmls '" + image + "'");
    ASSERT_NE(mmls.find("Extended Table (#2)"), std::string::npos) << mmls;
    Lines expected = {"MBR 1: 0", "EBR 1 1: 22528", "EBR 2 1: 36864"};
    const struct {
        uint64_t start, sectors;
        std::string device, suffix;
    } volumes[] = {{2048, 20480, "C:", ""}, {24576, 12288, "D:", ""}, {38912, 40960, "1:", " (Partition 6)"}};
    for (const auto &v : volumes)
        for (const auto &[name, sector] : structimg::ToolVolumeLandmarks(image, v.start, v.sectors))
            expected.push_back(name + v.suffix + " " + v.device + " " +
                               std::to_string(v.device == "1:" ? v.start + sector : sector));
    std::sort(expected.begin(), expected.end());
    ASSERT_GE(expected.size(), 15u);
    const CapturedRun run = Landmarks("'" + image + "'");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(SortedLines(run.out), expected);
    EXPECT_EQ(run.err, "");
}

TEST_F(LandmarksCommand, StatusSaysWhetherThereWasAnythingToFind)
{
    const std::string blank = dir_.file("blank.img");
    testimg::WriteFileBytes(blank, 8 * 1024 * 1024 - 1, {0});
    struct Case {
        std::string arguments;
        int status;
        bool output;
    };
    const Case cases[] = {
        {"'" + blank + "'", 1, false},
        {"", 2, false},
        {"'" + dir_.file("missing.img") + "'", 2, false},
        {"--list '" + blank + "'", 2, false},
        {"--find x '" + blank + "'", 2, false},
    };
    for (const Case &c : cases) {
        const CapturedRun run = Landmarks(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments << ": " << run.err;
        EXPECT_EQ(run.out.empty(), !c.output) << c.arguments;
    }
}

}  // namespace
