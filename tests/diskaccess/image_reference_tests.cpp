// SPDX-License-Identifier: Apache-2.0
// What a virtual-machine image may make qemu open besides itself: extents, backing and
// data files that are devices (or links to one) are refused, a file written through the
// image must be writable as the image is, a VMDK descriptor counts only in a file named
// *.vmdk, and a format said by the caller opens a raw disk that looks like an image as
// the raw disk it is. Images are made by qemu-img; devices are real loop devices.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "backend_fixture.h"
#include "kelmor.h"
#include "loop_device.h"
#include "machine.h"
#include "machine_journal.h"
#include "machine_testing.h"
#include "nbd_support.h"
#include "other_user.h"

namespace kelmortest {

namespace {

std::string DeviceKind(uint32_t index)
{
    MachineDevice device{};
    EXPECT_EQ(MachineQueryDevice(index, &device), 0u);
    return device.mediumKind ? device.mediumKind : "";
}

// The disk device (the last one listed) of what is attached.
MachineDevice LastDevice()
{
    MachineDevice device{};
    EXPECT_EQ(MachineQueryDevice(MachineDeviceCount() - 1, &device), 0u);
    return device;
}

class ImageReferenceTest : public testing::Test {
protected:
    void SetUp() override
    {
        const std::string missing = MissingPrograms({"qemu-img", "qemu-nbd"});
        if (!missing.empty())
            GTEST_SKIP() << missing;
        MachineReset();
        MachineJournalConfigure(journal_.file("journal").c_str(), 0);
        testimg::MakeStandardDisk(raw_);
    }
    void TearDown() override
    {
        MachineReset();
        MachineJournalConfigure("", 0);
    }

    uint64_t RawBytes() const
    {
        struct stat st;
        return ::stat(raw_.c_str(), &st) == 0 ? uint64_t(st.st_size) : 0;
    }

    // A monolithicFlat VMDK descriptor by qemu-img whose one extent is then renamed; its
    // path.
    std::string Descriptor(const std::string &path, const std::string &extent)
    {
        DescriptorText(path, extent);
        return path;
    }

    // The text of such a descriptor up to its disk database, short enough for a boot
    // sector's code.
    std::string DescriptorHead(const std::string &extent)
    {
        const std::string text = DescriptorText(dir_.file("made.vmdk"), extent);
        return text.substr(0, text.find("# The Disk Data Base"));
    }

    std::string DescriptorText(const std::string &path, const std::string &extent)
    {
        EXPECT_EQ(RunProgram({"qemu-img", "create", "-q", "-f", "vmdk", "-o", "subformat=monolithicFlat", path,
                              std::to_string(RawBytes())}),
                  0);
        struct stat st;
        EXPECT_EQ(::stat(path.c_str(), &st), 0);
        const Bytes made = testimg::ReadFileBytes(path, 0, uint64_t(st.st_size));
        std::string text(made.begin(), made.end());
        const size_t open = text.find("FLAT \"") + 6;
        const size_t close = text.find('"', open);
        EXPECT_NE(close, std::string::npos) << text;
        text = text.substr(0, open) + extent + text.substr(close);
        ::unlink(path.c_str());
        testimg::WriteFileBytes(path, 0, Bytes(text.begin(), text.end()));
        return text;
    }

    std::string Qcow2WithBacking(const std::string &path, const std::string &backing)
    {
        EXPECT_EQ(RunProgram({"qemu-img", "create", "-q", "-f", "qcow2", "-u", "-F", "raw", "-b", backing, path,
                              std::to_string(RawBytes())}),
                  0);
        return path;
    }

    std::string Qcow2WithDataFile(const std::string &path, const std::string &dataFile)
    {
        const std::string made = dir_.file("made-data.raw");
        EXPECT_EQ(RunProgram({"qemu-img", "create", "-q", "-f", "qcow2", "-o", "data_file=" + made, path,
                              std::to_string(RawBytes())}),
                  0);
        EXPECT_EQ(RunProgram({"qemu-img", "amend", "-q", "-f", "qcow2", "-o", "data_file=" + dataFile, path}), 0);
        return path;
    }

    std::vector<pid_t> servers() const { return ChildrenNamed(::getpid(), "qemu-nbd"); }

    testimg::TempDir dir_, journal_;
    std::string raw_ = dir_.file("disk.img");
};

// The case of a device as an extent: the write would reach a device, and what is
// mounted from it, without the write rules that hold for the device itself.
TEST_F(ImageReferenceTest, DevicesAndLinksToThemAreNeverExtentsBackingOrDataFiles)
{
    std::string whyNot;
    const std::string victim = dir_.file("victim.img");
    testimg::MakeStandardDisk(victim);
    const auto loop = testimg::LoopDevice::Attach(victim, &whyNot);
    if (!loop)
        GTEST_SKIP() << whyNot;
    const std::string link = dir_.file("device-link");
    ASSERT_EQ(::symlink(loop->path().c_str(), link.c_str()), 0);

    struct Case {
        const char *what;
        std::string image;
    };
    const Case cases[] = {
        {"VMDK extent on the device", Descriptor(dir_.file("device.vmdk"), loop->path())},
        {"VMDK extent through a link", Descriptor(dir_.file("linked.vmdk"), "device-link")},
        {"qcow2 backing file on the device", Qcow2WithBacking(dir_.file("backed.qcow2"), loop->path())},
        {"qcow2 backing file through a link", Qcow2WithBacking(dir_.file("backed-link.qcow2"), link)},
        {"qcow2 data file on the device", Qcow2WithDataFile(dir_.file("data.qcow2"), loop->path())},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (uint32_t flags : {0u, MACHINE_READ_ONLY}) {
            MachineReset();
            EXPECT_EQ(MachineAttachDisk(c.image.c_str(), flags), MACHINE_ERROR_UNSAFE_BACKING) << "flags " << flags;
            EXPECT_EQ(MachineDeviceCount(), 0u);
            EXPECT_TRUE(servers().empty());
        }
    }
    const std::string text = MachineAttachErrorText(MACHINE_ERROR_UNSAFE_BACKING);
    EXPECT_NE(text.find("device"), std::string::npos) << text;
}

// A file written through the image (an extent) must be one its writer may write as the
// image: another user's file is served read-only at most.
TEST_F(ImageReferenceTest, AnExtentOfAnotherOwnerIsNeverWrittenThroughTheImage)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give the extent another owner";
    const std::string descriptor = dir_.file("shared.vmdk");
    const std::string extent = dir_.file("someone-elses.img");
    ASSERT_EQ(RunProgram({"cp", raw_, extent}), 0);
    ASSERT_EQ(::chown(extent.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(extent.c_str(), 0666), 0);
    Descriptor(descriptor, "someone-elses.img");

    EXPECT_EQ(MachineAttachDisk(descriptor.c_str(), 0), MACHINE_ERROR_UNWRITABLE_PART);
    EXPECT_TRUE(servers().empty());
    MachineReset();
    ASSERT_EQ(MachineAttachDisk(descriptor.c_str(), MACHINE_READ_ONLY), 0u);
    EXPECT_EQ(DeviceKind(0), "VMDK image");
}

// An ordinary user's image whose extent that user may only read: the image opens for
// writing, the extent would not, so the write-open is refused up front with its reason.
TEST_F(ImageReferenceTest, AnExtentTheUserMayNotWriteRefusesTheWriteOpen)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run the attach as another user";
    const std::string descriptor = Descriptor(dir_.file("users.vmdk"), "read-only-extent.img");
    const std::string extent = dir_.file("read-only-extent.img");
    ASSERT_EQ(RunProgram({"cp", raw_, extent}), 0);
    for (const std::string &path : {descriptor, extent})
        ASSERT_EQ(::chown(path.c_str(), testimg::kNobody, testimg::kNoGroup), 0);
    ASSERT_EQ(::chmod(extent.c_str(), 0444), 0);
    ASSERT_EQ(::chmod(dir_.path().c_str(), 0755), 0);

    struct Outcome {
        uint32_t writing, readOnly;
    } outcome = {0xFFFF, 0xFFFF};
    const bool asNobody = testimg::RunAsNobody(&outcome, [&](Outcome *o) {
        MachineReset();
        o->writing = MachineAttachDisk(descriptor.c_str(), 0);
        MachineReset();
        o->readOnly = MachineAttachDisk(descriptor.c_str(), MACHINE_READ_ONLY);
        MachineReset();
        return true;
    });
    if (!asNobody)
        GTEST_SKIP() << "cannot become user " << testimg::kNobody;
    EXPECT_EQ(outcome.writing, MACHINE_ERROR_UNWRITABLE_PART);
    EXPECT_EQ(outcome.readOnly, 0u);
}

// An extent that a loop device shows, with a file system mounted from it: a write
// through the image would land under the mounted file system, as one through the loop
// device is refused.
TEST_F(ImageReferenceTest, AnExtentBehindAMountedLoopDeviceIsNotWrittenThroughTheImage)
{
    const std::string extent = dir_.file("mounted-extent.img");
    testimg::WriteFileBytes(extent, RawBytes() - 1, {0});
    std::string whyNot;
    const auto loop = testimg::LoopDevice::AttachPart(extent, 0, RawBytes(), &whyNot);
    if (!loop)
        GTEST_SKIP() << whyNot;
    const auto mount = testimg::Mount::FreshExt4(loop->path(), dir_.file("mounted"), &whyNot);
    if (!mount)
        GTEST_SKIP() << whyNot;
    const std::string descriptor = Descriptor(dir_.file("mounted.vmdk"), "mounted-extent.img");

    EXPECT_EQ(MachineAttachDisk(descriptor.c_str(), 0), uint32_t(ERROR_SHARING_VIOLATION));
    EXPECT_TRUE(servers().empty());
    MachineReset();
    // Read-only it is served; an ext4 volume is then no disk Tarvin makes drives of.
    const uint32_t readOnly = MachineAttachDisk(descriptor.c_str(), MACHINE_READ_ONLY);
    EXPECT_NE(readOnly, uint32_t(ERROR_SHARING_VIOLATION));
    EXPECT_NE(readOnly, MACHINE_ERROR_NBD_REFUSED);
}

// A raw disk whose boot code is the text of a descriptor naming a private file beside
// it: named disk.img, it is the raw disk it is, and a write lands in it, not in the
// file its text names.
TEST_F(ImageReferenceTest, ADescriptorCountsOnlyInAFileNamedVmdk)
{
    const std::string secret = dir_.file("secret.bin");
    testimg::MakeStandardDisk(secret);
    ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
    const Bytes secretBefore = testimg::ReadFileBytes(secret, 0, 200 * kSectorSize);

    const std::string head = DescriptorHead("secret.bin");
    ASSERT_LT(head.size(), 446u) << "the descriptor must fit the boot code";
    testimg::WriteFileBytes(raw_, 0, Bytes(head.begin(), head.end()));

    ASSERT_EQ(MachineAttachDisk(raw_.c_str(), 0), 0u);
    EXPECT_TRUE(servers().empty());
    EXPECT_EQ(LastDevice().mediumKind, std::string("image"));
    Bytes sector(kSectorSize);
    ASSERT_EQ(ABS_ReadSectors('1', 0, 1, sector.data(), 0), 0u);
    EXPECT_EQ(sector, testimg::ReadFileBytes(raw_, 0, kSectorSize));
    const Bytes pattern = Pattern(1, 5);
    ASSERT_EQ(ABS_WriteSectors('1', 100, 1, pattern.data(), 1), 0u);
    MachineReset();
    EXPECT_EQ(testimg::ReadFileBytes(raw_, 100 * kSectorSize, kSectorSize), pattern);
    EXPECT_EQ(testimg::ReadFileBytes(secret, 0, 200 * kSectorSize), secretBefore);
}

// Raw disks that look like images at either end open raw when the caller says so: the
// descriptor's text in a file named *.vmdk, a VHD footer's "conectix" in the last sector.
TEST_F(ImageReferenceTest, ASaidRawFormatOpensALookAlikeAsTheRawDisk)
{
    const std::string head = DescriptorHead("disk.img");
    const std::string descriptorLike = dir_.file("looks-like.vmdk");
    ASSERT_EQ(RunProgram({"cp", raw_, descriptorLike}), 0);
    testimg::WriteFileBytes(descriptorLike, 0, Bytes(head.begin(), head.end()));

    const std::string footerLike = dir_.file("footer.img");
    ASSERT_EQ(RunProgram({"cp", raw_, footerLike}), 0);
    const std::string footer = "conectix";
    testimg::WriteFileBytes(footerLike, RawBytes() - kSectorSize, Bytes(footer.begin(), footer.end()));

    for (const std::string &image : {descriptorLike, footerLike}) {
        SCOPED_TRACE(image);
        MachineReset();
        ASSERT_EQ(MachineAttachDisk(image.c_str(), MACHINE_FORMAT_RAW), 0u);
        EXPECT_TRUE(servers().empty());
        const MachineDevice disk = LastDevice();
        EXPECT_EQ(disk.mediumKind, std::string("image"));
        EXPECT_EQ(disk.sectorCount, RawBytes() / kSectorSize);
        const uint32_t last = uint32_t(disk.sectorCount - 1);
        Bytes sectors(2 * kSectorSize);
        ASSERT_EQ(ABS_ReadSectors('1', last - 1, 2, sectors.data(), 0), 0u);
        EXPECT_EQ(sectors, testimg::ReadFileBytes(image, uint64_t(last - 1) * kSectorSize, 2 * kSectorSize));
    }
}

// The journal reopens a disk in the format it was written in: a write to a raw disk
// opened raw over its VHD-like footer is undone there, not refused as another disk.
TEST_F(ImageReferenceTest, AnUndoReopensTheDiskInTheFormatItWasWrittenIn)
{
    const std::string footer = "conectix";
    testimg::WriteFileBytes(raw_, RawBytes() - kSectorSize, Bytes(footer.begin(), footer.end()));
    ASSERT_EQ(MachineAttachDisk(raw_.c_str(), MACHINE_FORMAT_RAW), 0u);
    const Bytes before = testimg::ReadFileBytes(raw_, 300 * kSectorSize, 2 * kSectorSize);
    const Bytes pattern = Pattern(2, 11);
    ASSERT_EQ(ABS_WriteSectors('1', 300, 2, pattern.data(), 1), 0u);
    MachineReset();
    ASSERT_EQ(testimg::ReadFileBytes(raw_, 300 * kSectorSize, 2 * kSectorSize), pattern);

    uint64_t newest = 0;
    ASSERT_EQ(MachineJournalVisit(nullptr, 0,
                                  [](const MachineJournalEntry *e, void *context) {
                                      *static_cast<uint64_t *>(context) = e->number;
                                      return 1;
                                  },
                                  &newest),
              0u);
    MachineJournalUndoReport report{};
    EXPECT_EQ(MachineJournalUndo(newest, 0, &report), MACHINE_UNDO_DONE) << report.errorCode;
    EXPECT_EQ(testimg::ReadFileBytes(raw_, 300 * kSectorSize, 2 * kSectorSize), before);
    EXPECT_TRUE(servers().empty());
}

// A bare descriptor header is a VMDK only under a name that says so, and then one qemu
// refuses.
TEST_F(ImageReferenceTest, ABareDescriptorHeaderIsAVmdkOnlyByName)
{
    const std::string header = "# Disk DescriptorFile\n";
    for (const std::string name : {"bare.vmdk", "bare.img"}) {
        testimg::WriteFileBytes(dir_.file(name), 0, Bytes(header.begin(), header.end()));
        MachineReset();
        const uint32_t rc = MachineAttachDisk(dir_.file(name).c_str(), 0);
        if (name == "bare.vmdk")
            EXPECT_EQ(rc, MACHINE_ERROR_NBD_REFUSED);
        else
            EXPECT_NE(rc, MACHINE_ERROR_NBD_REFUSED) << "a raw file of " << header.size() << " bytes";
        EXPECT_TRUE(servers().empty());
    }
}

TEST_F(ImageReferenceTest, ASaidFormatIsOneItKnowsAndOnlyRawForADevice)
{
    EXPECT_EQ(MachineAttachDisk(raw_.c_str(), 0x700u), uint32_t(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(MachineAttachDisk(raw_.c_str(), MACHINE_FORMAT_QCOW2), MACHINE_ERROR_NBD_REFUSED);
    EXPECT_EQ(MachineDeviceCount(), 0u);
    EXPECT_TRUE(servers().empty());

    std::string whyNot;
    const auto loop = testimg::LoopDevice::Attach(raw_, &whyNot);
    if (!loop)
        GTEST_SKIP() << whyNot;
    EXPECT_EQ(MachineAttachDisk(loop->path().c_str(), MACHINE_FORMAT_QCOW2), MACHINE_ERROR_FORMAT_NOT_RAW);
    ASSERT_EQ(MachineAttachDisk(loop->path().c_str(), MACHINE_FORMAT_RAW | MACHINE_READ_ONLY), 0u);
    EXPECT_EQ(LastDevice().mediumKind, std::string("block device"));
}

}  // namespace

}  // namespace kelmortest
