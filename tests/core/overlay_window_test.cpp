// SPDX-License-Identifier: Apache-2.0
// The Overlay window procedure: its answers, and screenshots of both views of a real
// master boot record and boot sector under the offscreen platform.
#include <gtest/gtest.h>

#include <QImage>
#include <QRect>

#include <filesystem>
#include <string>

#include "machine.h"
#include "machine_testing.h"
#include "pm_testing.h"
#include "disk_images.h"
#include "sector_run.h"
#include "session.h"
#include "overlay_window.h"

#ifndef TARVIN_ARTIFACT_DIR
#error "TARVIN_ARTIFACT_DIR must name the folder for screenshots"
#endif

namespace {

constexpr ULONG kOverlayId = 210;
constexpr char kViewFont[] = "10.System Monospaced";
constexpr int kClientWidth = 640;
constexpr int kClientHeight = 320;

MRESULT HostProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class OverlayWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        static const bool registered =
            WinRegisterClass(0, "CoreOverlayHost", HostProc, CS_CLIPCHILDREN | CS_SIZEREDRAW, 0) != FALSE &&
            WinRegisterClass(0, "Overlay", OverlayWindowProc, CS_CLIPCHILDREN | CS_SIZEREDRAW, 0) != FALSE;
        ASSERT_TRUE(registered);
        ASSERT_EQ(SetUpSessionState(), 1);

        ULONG flags = FCF_TITLEBAR | FCF_SIZEBORDER;
        frame_ = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "CoreOverlayHost", "Overlay", 0, NULLHANDLE, 0,
                                    &client_);
        ASSERT_NE(frame_, static_cast<HWND>(NULLHANDLE));
        ASSERT_NE(client_, static_cast<HWND>(NULLHANDLE));
        pmtest::ResizeClient(frame_, kClientWidth, kClientHeight);
        edit_ = WinCreateWindow(client_, WC_MLE, "", 0, 0, 0, kClientWidth, kClientHeight, client_, HWND_TOP,
                                kEditControlId, nullptr, nullptr);
        overlay_ = WinCreateWindow(client_, "Overlay", "", 0, 0, 0, kClientWidth, kClientHeight, client_,
                                   HWND_TOP, kOverlayId, nullptr, nullptr);
        ASSERT_NE(overlay_, static_cast<HWND>(NULLHANDLE));
        WinSetPresParam(overlay_, PP_FONTNAMESIZE, sizeof kViewFont, const_cast<char *>(kViewFont));
        WinShowWindow(overlay_, TRUE);
        WinShowWindow(frame_, TRUE);
        std::filesystem::create_directories(TARVIN_ARTIFACT_DIR);
    }

    void TearDown() override
    {
        WinDestroyWindow(frame_);
        ReleaseSessionState();
        MachineReset();
    }

    // Reads a sector of the standard disk the way the program does, into the buffer.
    void ReadRealSector(int32_t method, uint32_t drive)
    {
        const std::string image = dir_.file("disk.img");
        testimg::MakeStandardDisk(image);
        MachineReset();
        ASSERT_EQ(MachineAttachDisk(image.c_str(), 0), 0u);
        ASSERT_EQ(ReadSectorRun(client_, drive, 0, 1, method), 1);
    }

    QImage Screenshot(int32_t viewMode, const std::string &name)
    {
        sessionState.viewMode = viewMode;
        WinInvalidateRect(overlay_, nullptr, FALSE);
        pmtest::RunUntilIdle();
        const std::string path = std::string(TARVIN_ARTIFACT_DIR) + "/" + name;
        EXPECT_TRUE(pmtest::GrabPng(frame_, path));
        return QImage(QString::fromStdString(path));
    }

    // The bounding box of the pixels in which two screenshots differ.
    static QRect Difference(const QImage &a, const QImage &b)
    {
        QRect box;
        for (int y = 0; y < std::min(a.height(), b.height()); ++y)
            for (int x = 0; x < std::min(a.width(), b.width()); ++x)
                if (a.pixel(x, y) != b.pixel(x, y))
                    box |= QRect(x, y, 1, 1);
        return box;
    }

    // The bounding box of what is drawn in the overlay between two depths below its top
    // edge, in overlay coordinates. The overlay fills the client, which lies at the
    // bottom of the frame's picture.
    static QRect InkBetween(const QImage &shot, const QImage &blank, int fromDepth, int toDepth)
    {
        const int top = shot.height() - kClientHeight;
        QRect box;
        for (int depth = std::max(fromDepth, 0); depth < std::min(toDepth, kClientHeight); ++depth)
            for (int x = 0; x < std::min(shot.width(), kClientWidth); ++x)
                if (shot.pixel(x, top + depth) != blank.pixel(x, top + depth))
                    box |= QRect(x, depth, 1, 1);
        return box;
    }

    testimg::TempDir dir_;
    HWND frame_ = NULLHANDLE;
    HWND client_ = NULLHANDLE;
    HWND edit_ = NULLHANDLE;
    HWND overlay_ = NULLHANDLE;
};

TEST_F(OverlayWindowTest, AnswersOfTheProcedure)
{
    const struct {
        ULONG msg;
        ULONG result;
    } cases[] = {
        {WM_CREATE, 0}, {WM_SIZE, 0}, {WM_COMMAND, 0}, {WM_INITMENU, 0}, {WM_ERASEBACKGROUND, TRUE},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LONGFROMMR(WinSendMsg(overlay_, c.msg, MPFROMLONG(112), MPFROMLONG(0))), c.result)
            << std::hex << c.msg;
    // A command reaching the view changes nothing.
    EXPECT_EQ(sessionState.viewMode, kViewHex);
}

TEST_F(OverlayWindowTest, PartitionTableOfARealDisk)
{
    ReadRealSector(kMethodTrackPhysical, 1);
    ASSERT_EQ(sessionState.sectorBuffer[450], 0x06);  // the FAT16 primary
    const QImage blank = Screenshot(kViewHex, "overlay_hex_mode_blank.png");
    const QImage table = Screenshot(kViewPartitionTable, "overlay_partition_table.png");
    ASSERT_FALSE(blank.isNull());
    ASSERT_FALSE(table.isNull());
    ASSERT_EQ(blank.size(), table.size());

    // Every line ends at its depth: the title at 40, the signature line at 195.
    const QRect all = InkBetween(table, blank, 0, kClientHeight);
    ASSERT_FALSE(all.isEmpty()) << "nothing drawn";
    EXPECT_GT(all.top(), 40 - 25);
    EXPECT_LE(all.bottom(), 195);
    EXPECT_GT(all.bottom(), 195 - 6);
    // The title, alone above depth 41, starts at x 220; the second heading, " Strt",
    // one blank from the left edge.
    const QRect title = InkBetween(table, blank, 0, 41);
    EXPECT_GE(title.left(), 220);
    EXPECT_LT(title.left(), 226);
    EXPECT_LT(InkBetween(table, blank, 71, 86).left(), 12);
    // Nothing between the last row (155) and the signature line's text.
    EXPECT_TRUE(InkBetween(table, blank, 156, 175).isEmpty());
}

TEST_F(OverlayWindowTest, BootSectorOfARealDrive)
{
    ReadRealSector(kMethodBytesLogical, 3);
    ASSERT_EQ(sessionState.sectorBuffer[510], 0x55);
    const QImage blank = Screenshot(kViewHex, "overlay_hex_mode_blank_boot.png");
    const QImage boot = Screenshot(kViewBootSector, "overlay_boot_sector.png");
    const QImage table = Screenshot(kViewPartitionTable, "overlay_boot_sector_as_table.png");
    ASSERT_EQ(blank.size(), boot.size());

    const QRect all = InkBetween(boot, blank, 0, kClientHeight);
    ASSERT_FALSE(all.isEmpty()) << "nothing drawn";
    EXPECT_GT(all.top(), 40 - 25);
    EXPECT_LE(all.bottom(), 275);
    EXPECT_GT(all.bottom(), 275 - 6);
    const QRect title = InkBetween(boot, blank, 0, 41);
    EXPECT_GE(title.left(), 150);
    EXPECT_LT(title.left(), 156);
    EXPECT_TRUE(InkBetween(boot, blank, 236, 255).isEmpty());
    // Whichever Overlay window paints shows the current view mode.
    EXPECT_FALSE(Difference(boot, table).isEmpty());
}

}  // namespace
