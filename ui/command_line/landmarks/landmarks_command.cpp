// SPDX-License-Identifier: Apache-2.0
#include "landmarks_command.h"

#include "device_text.h"
#include "machine_landmarks.h"
#include "machine_setup.h"
#include "terminal_text.h"

namespace {

constexpr int kFound = 0;
constexpr int kNone = 1;
constexpr int kRefused = 2;

}  // namespace

int RunLandmarks(const CommandLine &line, std::FILE *out, std::FILE *err)
{
    // `true` asks for the read-only attach the header describes.
    if (!AttachDisks(line.disks, true, err, line.sectorSize, line.diskFormats))
        return kRefused;
    unsigned unreadable = 0;
    const std::vector<DeviceLandmark> marks = MachineLandmarks(&unreadable);
    for (const DeviceLandmark &m : marks)
        std::fprintf(out, "%s %s %llu\n", TerminalText(m.name).c_str(), DeviceText(m.device[0]).c_str(),
                     static_cast<unsigned long long>(m.sector));
    // Unreadable devices only add this line; a machine with some landmarks still returns 0.
    if (unreadable != 0)
        std::fprintf(err, "tarvin: %u devices could not be read; their landmarks are missing\n", unreadable);
    return marks.empty() ? kNone : kFound;
}
