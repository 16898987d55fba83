// SPDX-License-Identifier: Apache-2.0
#include "find_commands.h"

#include <algorithm>

#include "find_settings.h"
#include "hex_dump.h"
#include "hit_placement.h"
#include "run_reading.h"
#include "medium_search.h"
#include "messages.h"
#include "resources.h"
#include "search_dialog.h"
#include "sector_size.h"
#include "session.h"

namespace {

using disksearch::Direction;
using disksearch::RunEnd;

// The search Weitersuchen goes on with: its pattern, the device and the last hit there.
struct LastHit {
    // Set by a found search; while it is false, FindAgain opens the dialog instead.
    bool valid = false;
    disksearch::BytePattern pattern;
    SearchedDevice device;
    // Byte offset on device of the hit's first byte.
    uint64_t hit = 0;
};
LastHit lastHit;

RunDevice CurrentDevice()
{
    return FindRunDevice(sessionState.currentDrive, sessionState.accessMethod);
}

// The run that holds the hit is read as dialog 400 would read it, and the hit's bytes
// in it are selected.
void ShowHit(HWND window, const SearchedDevice &searched, uint64_t hit, uint64_t length)
{
    // The run keeps the session's sector count, and keeps the method where the hit lies on the
    // current drive.
    const HitRun run = PlaceHit(searched, CurrentDevice(), sessionState.accessMethod, hit, length,
                                sessionState.sectorCount);
    MoveSessionTo(run);
    // If the run cannot be read, the session has still moved to it; only the selection is skipped.
    if (!ReadRunAndShowHex(window))
        return;
    // Each byte is a pair of hex digits, so the selection ends two characters after the start of
    // the last byte's pair.
    WinSendMsg(WinWindowFromID(window, kIdEditControl), MLM_SETSEL, MPFROMLONG(HexDumpPairPosition(run.firstByte)),
               MPFROMLONG(HexDumpPairPosition(run.endByte - 1) + 2));
}

void Search(HWND window, const SearchedDevice &device, const disksearch::BytePattern &pattern, Direction direction,
            uint64_t from)
{
    const MediumSearchOutcome outcome = SearchWithProgress(device, pattern, direction, from);
    switch (outcome.end) {
    case RunEnd::Found:
        // Only a hit replaces the record; not found, failure and cancel leave the earlier hit for
        // Weitersuchen.
        lastHit = {true, pattern, device, outcome.hit};
        ShowHit(window, device, outcome.hit, pattern.size());
        break;
    case RunEnd::NotFound:
        if (outcome.unreadableSectors == 0)
            ShowMessage(MsgNotFound, MsgStyleNotice);
        else
            ShowMessage(MsgNotFoundUnreadable, MsgStyleNotice,
                        static_cast<uint32_t>(std::min<uint64_t>(outcome.unreadableSectors, UINT32_MAX)));
        break;
    case RunEnd::SourceFailed:
        ShowMessage(MsgSearchFailed, MsgStyleError, outcome.failure);
        break;
    case RunEnd::Cancelled:
        break;
    }
}

// From the current sector both ways the hits that begin in it count.
uint64_t DialogStart(const SearchedDevice &device, const RunDevice &current)
{
    const uint64_t size = device.sectors * kSectorSize;
    // From the edge, a backward search starts at the device's end and a forward one at its first
    // byte.
    if (findSettings.fromEdge)
        return findSettings.backward ? size : 0;
    const uint64_t sector = RunStartOn(device, current, sessionState.startSector);
    // Example: for sector 10, forward starts at 10 sectors' worth of bytes and backward at 11, so
    // a hit beginning in sector 10 is found either way.
    return (findSettings.backward ? sector + 1 : sector) * kSectorSize;
}

}  // namespace

void ForgetSearches()
{
    lastHit = LastHit{};
    findSettings = FindSettings{};
}

void FindFromDialog(HWND window)
{
    if (WinDlgBox(HWND_DESKTOP, hwndFrame, SearchDlgProc, NULLHANDLE, kDlgSearch, nullptr) != DID_OK)
        return;
    const RunDevice current = CurrentDevice();
    const SearchedDevice device = DeviceToSearch(current, findSettings.wholeDisk);
    // The dialog returns OK only for a pattern that compiled, so its bytes are used directly.
    Search(window, device, CompileSettings(findSettings).bytes,
           findSettings.backward ? Direction::Backward : Direction::Forward, DialogStart(device, current));
}

void FindAgain(HWND window, bool forward)
{
    if (!lastHit.valid) {
        FindFromDialog(window);
        return;
    }
    // Copied: a hit found now replaces the record.
    const LastHit last = lastHit;
    if (forward)
        Search(window, last.device, last.pattern, Direction::Forward, last.hit + 1);
    else
        Search(window, last.device, last.pattern, Direction::Backward, last.hit);
}
