// SPDX-License-Identifier: Apache-2.0
// The lines of the progress window (dialog 700), code page 437: a bar, the sector
// reached, the speed and the time left.
#ifndef TARVIN_PROGRESS_TEXT_H
#define TARVIN_PROGRESS_TEXT_H

#include <cstdint>
#include <string>

// How far long work over a device has come.
struct ProgressState {
    uint64_t sectorReached = 0;
    uint64_t sectorCount = 0;  // the device's
    uint64_t bytesDone = 0;
    uint64_t bytesTotal = 0;   // what the work covers
    double bytesPerSecond = 0;
};

// Cells of full blocks for the share done, light shade for the rest, then the percent.
std::string ProgressBarText(uint64_t done, uint64_t total);
// "Sektor 1234 von 64197".
std::string SectorReachedText(uint64_t sector, uint64_t count);
// "12,3 MB/s" (10^6 bytes); "" before the first measurement.
std::string SpeedText(double bytesPerSecond);
// "Restzeit 0:42", "Restzeit 1:02:03"; "Restzeit unbekannt" without a speed.
std::string TimeLeftText(uint64_t bytesLeft, double bytesPerSecond);

#endif
