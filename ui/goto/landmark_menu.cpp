// SPDX-License-Identifier: Apache-2.0
#include "landmark_menu.h"

#include <vector>

#include "machine_landmarks.h"
#include "run_reading.h"
#include "resources.h"
#include "run_position.h"
#include "session.h"
#include "shown_text.h"

namespace {

struct MenuLandmark {
    // The landmark's device name and a sector already checked against kReachableSectors, so it
    // fits the session's 32 bits.
    std::string device;  // "C:" or "1:"
    uint32_t sector;
};

// What the items stand for, by command id minus the first; the key is the selection
// they were built for.
std::vector<MenuLandmark> listed;
// SelectionKey never returns "", so the first refresh always builds the items.
std::string listedFor;

std::string DeviceName(char name) { return std::string(1, name) + ":"; }

std::string SelectionKey()
{
    const RunDevice device = FindRunDevice(sessionState.currentDrive, sessionState.accessMethod);
    // The kind is part of the key, so "C:drive" and "1:disk" differ, and a change between drive
    // and disk rebuilds the menu.
    return DeviceName(device.name) + (device.isDisk ? "disk" : "drive");
}

// The drive's own landmarks and its disk's; for a disk, the disk's alone (the volumes
// that make drives are reached through the drives).
bool Belongs(const DeviceLandmark &mark, const RunDevice &device)
{
    if (mark.device == DeviceName(device.name))
        return true;
    // A disk of 0 means no disk. Otherwise the disk number becomes its digit name, so disk 1 gives
    // "1:". A selected disk takes only its own landmarks.
    return !device.isDisk && device.disk != 0 && mark.device == DeviceName(char('0' + device.disk));
}

void RemoveListed(HWND frame)
{
    // Command ids are listed's indexes plus kCmdFirstLandmark, so the items are removed by id
    // before listed is cleared.
    for (size_t i = 0; i < listed.size(); ++i)
        WinSendMsg(frame, MM_DELETEITEM, MPFROMSHORT(kCmdFirstLandmark + i), MPVOID);
    listed.clear();
}

}  // namespace

std::string ShownLandmarkName(const std::string &german)
{
    static const std::string kPartition = " (Partition ";
    // Only the first " (Partition " splits the name; the part after it is shown untranslated.
    const size_t suffix = german.find(kPartition);
    if (suffix == std::string::npos)
        return ShownText(german.c_str());
    return ShownText(german.substr(0, suffix).c_str()) + german.substr(suffix);
}

void RefreshLandmarkMenu(HWND frame)
{
    const std::string key = SelectionKey();
    // Only a change of device or kind rebuilds the items.
    if (key == listedFor)
        return;
    RemoveListed(frame);
    listedFor = key;
    const RunDevice device = FindRunDevice(sessionState.currentDrive, sessionState.accessMethod);
    const size_t room = kCmdLastLandmark - kCmdFirstLandmark + 1;
    for (const DeviceLandmark &mark : MachineLandmarks(nullptr)) {
        // The session counts sectors in 32 bits: a landmark past them cannot be read.
        if (!Belongs(mark, device) || mark.sector >= kReachableSectors || listed.size() == room)
            continue;
        const std::string text = ShownLandmarkName(mark.name) + "\t" + mark.device + " " + std::to_string(mark.sector);
        const ULONG id = kCmdFirstLandmark + ULONG(listed.size());
        WinSendMsg(frame, MM_INSERTITEM, MPFROM2SHORT(kMenuGoTo, id), MPFROMP(const_cast<char *>(text.c_str())));
        listed.push_back({mark.device, uint32_t(mark.sector)});
    }
}

bool GoToLandmark(HWND window, ULONG command)
{
    // The first test keeps the unsigned subtraction from wrapping; any other command returns false
    // for the caller to handle.
    if (command < kCmdFirstLandmark || command - kCmdFirstLandmark >= listed.size())
        return false;
    const MenuLandmark mark = listed[command - kCmdFirstLandmark];
    const char name = mark.device[0];
    // A digit names a disk, which is read with the physical track method. A letter names a drive,
    // with A as index 1; only the physical method is changed, to byte-wise logical, and other
    // logical methods stay.
    if (name >= '0' && name <= '9') {
        sessionState.physicalDisk = uint32_t(name - '0');
        sessionState.currentDrive = sessionState.physicalDisk;
        sessionState.accessMethod = kMethodTrackPhysical;
    } else {
        sessionState.logicalDrive = uint32_t(name - 'A' + 1);
        sessionState.currentDrive = sessionState.logicalDrive;
        if (sessionState.accessMethod == kMethodTrackPhysical)
            sessionState.accessMethod = kMethodBytesLogical;
    }
    sessionState.startSector = mark.sector;
    ReadRunAndShowHex(window);
    return true;
}
