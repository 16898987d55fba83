// SPDX-License-Identifier: Apache-2.0
// Starts the real main window against image files made by the test, and offers the
// few steps every end-to-end test repeats.
#ifndef TARVIN_TESTS_UI_TARVIN_FIXTURE_H
#define TARVIN_TESTS_UI_TARVIN_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "session.h"
#include "pmwin.h"
#include "disk_images.h"

// Which images the machine gets, in attach order.
enum class Images { StandardDisk, Floppy, StandardDiskAndFloppy };

class TarvinTest : public ::testing::Test {
protected:
    void TearDown() override;

    // Makes and attaches the images, sets up the session and creates the main window,
    // which reads sector 0 of drive C as at program start.
    void Start(Images images = Images::StandardDisk, uint32_t attachFlags = 0);

    HWND Child(ULONG id) const;
    std::string EditText() const;

    // Runs `script` inside the dialog that `command` opens (through its menu item).
    void RunDialog(ULONG command, std::function<void(HWND dialog)> script);
    // Sets start sector and count in dialog 400 and confirms; the read it posts has run
    // when this returns.
    void SelectSectors(uint32_t start, uint32_t count);
    // Clicks the read button, as the user would.
    void ReadAgain();
    // Clicks the save button; the confirmation gets `answer`.
    void Save(ULONG answer = MBID_OK);
    // Overtypes the text at `position` of the edit control (overwrite mode).
    void Overtype(long position, const std::string &text);

    // The hex dump text of `count` sectors of the disk image from absolute sector `first`.
    std::string ImageText(uint64_t first, uint32_t count) const;
    std::vector<unsigned char> ImageBytes(uint64_t first, uint32_t count) const;

    testimg::TempDir dir_;
    std::string disk_;    // the standard disk image, when attached
    std::string floppy_;  // the floppy image, when attached
    std::vector<testimg::PlacedVolume> volumes_;
};

// Absolute start of drive C on the standard disk.
constexpr uint64_t kDriveCStart = 63;
// Position of the first hex pair of data line `line` (from 0) of sector `sector` of a run.
constexpr long PairPosition(uint32_t sector, uint32_t line, uint32_t pair)
{
    return static_cast<long>(sector * 2720 + (line + 1) * 80 + (pair < 8 ? 11 + 3 * pair : 37 + 3 * (pair - 8)));
}

#endif
