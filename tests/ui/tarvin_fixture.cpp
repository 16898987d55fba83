// SPDX-License-Identifier: Apache-2.0
#include "tarvin_fixture.h"

#include "hex_dump.h"
#include "machine.h"
#include "machine_testing.h"
#include "pm_testing.h"
#include "resources.h"
#include "program.h"

// Resets the machine first so no disk from an earlier start stays attached. Images attach in the
// order disk, then floppy, so with StandardDiskAndFloppy the standard disk comes first; each
// attach must return 0.
void TarvinTest::Start(Images images, uint32_t attachFlags)
{
    MachineReset();
    if (images != Images::Floppy) {
        disk_ = dir_.file("disk.img");
        volumes_ = testimg::MakeStandardDisk(disk_);
        ASSERT_EQ(MachineAttachDisk(disk_.c_str(), attachFlags), 0u);
    }
    if (images != Images::StandardDisk) {
        floppy_ = dir_.file("floppy.img");
        testimg::MakeFloppyImage(floppy_);
        ASSERT_EQ(MachineAttachDisk(floppy_.c_str(), attachFlags), 0u);
    }
    // The session must be set up (returning 1) before the window exists, and the shown boxes and
    // beeps are cleared so the test sees only its own.
    ASSERT_EQ(SetUpSessionState(), 1);
    pmtest::ClearShownBoxes();
    pmtest::ClearBeeps();
    CreateMainWindow();
    // Lets the window's start-up read of sector 0 finish before the test acts.
    pmtest::RunUntilIdle();
}

void TarvinTest::TearDown()
{
    // The session is released only when a window was made; the machine is reset either way.
    if (hwndFrame != NULLHANDLE) {
        WinDestroyWindow(hwndFrame);
        pmtest::RunUntilIdle();
        hwndFrame = NULLHANDLE;
        hwndClient = NULLHANDLE;
        ReleaseSessionState();
    }
    MachineReset();
}

HWND TarvinTest::Child(ULONG id) const
{
    return WinWindowFromID(hwndClient, id);
}

std::string TarvinTest::EditText() const
{
    return pmtest::EditText(Child(kIdEditControl));
}

void TarvinTest::RunDialog(ULONG command, std::function<void(HWND dialog)> script)
{
    // The script is queued before the click, so it runs in the dialog that the menu item opens.
    pmtest::OnNextDialog(std::move(script));
    pmtest::ClickMenuItem(hwndFrame, command);
    pmtest::RunUntilIdle();
}

void TarvinTest::SelectSectors(uint32_t start, uint32_t count)
{
    RunDialog(kCmdSelectSectors, [&](HWND dialog) {
        WinSetWindowText(WinWindowFromID(dialog, kIdSectorStart), std::to_string(start).c_str());
        WinSetWindowText(WinWindowFromID(dialog, kIdSectorCount), std::to_string(count).c_str());
        pmtest::Click(WinWindowFromID(dialog, kIdSectorOk));
    });
}

void TarvinTest::ReadAgain()
{
    ASSERT_TRUE(pmtest::IsVisible(Child(kCmdReadRun))) << "the read button shows in the hex view only";
    pmtest::Click(Child(kCmdReadRun));
    pmtest::RunUntilIdle();
}

void TarvinTest::Save(ULONG answer)
{
    ASSERT_TRUE(pmtest::IsVisible(Child(kCmdSaveRun))) << "the save button shows in the hex view only";
    // The answer is queued before the click, so the save's confirmation box takes it.
    pmtest::AnswerNextBoxes({answer});
    pmtest::Click(Child(kCmdSaveRun));
    pmtest::RunUntilIdle();
}

void TarvinTest::Overtype(long position, const std::string &text)
{
    const HWND edit = Child(kIdEditControl);
    ASSERT_TRUE(pmtest::IsOverwriteMode(edit));
    pmtest::SetCaret(edit, position);
    pmtest::TypeText(edit, text);
}

std::vector<unsigned char> TarvinTest::ImageBytes(uint64_t first, uint32_t count) const
{
    // Turns sector numbers into byte offsets; count is widened to 64 bits first, so count times
    // kSectorSize cannot overflow 32 bits.
    return testimg::ReadFileBytes(disk_, first * kSectorSize, uint64_t{count} * kSectorSize);
}

std::string TarvinTest::ImageText(uint64_t first, uint32_t count) const
{
    const std::vector<unsigned char> bytes = ImageBytes(first, count);
    // One fixed-length block of hex text per sector, filled in by FormatRunText.
    std::string text(count * kHexSectorTextLength, '\0');
    FormatRunText(bytes.data(), count, text.data());
    return text;
}
