// Reading a run into the edit control and saving the edited text back. The sector
// buffer grows to the run's size only inside these two operations and is brought back
// to one sector on every way out.
#include "sector_run.h"

#include <algorithm>
#include <cstdlib>

#include "hex_dump.h"
#include "messages.h"
#include "run_transfer.h"
#include "session.h"

namespace {

bool IsValidCount(uint32_t count)
{
    return count >= 1 && count <= kMaxRunSectors;
}

// 1, or 0 when the buffer could not shrink (it then stays valid at its larger size).
int ShrinkSectorBuffer()
{
    return ResizeSectorBuffer(kSectorSize);
}

void ReplaceEditText(HWND edit, char *text, uint32_t length)
{
    IPT insertionPoint = 0;
    WinSendMsg(edit, MLM_DELETE, MPFROMLONG(0), MPFROMLONG(65535));
    WinSendMsg(edit, MLM_FORMAT, MPFROMSHORT(MLFIE_NOTRANS), MPVOID);
    WinSendMsg(edit, MLM_SETIMPORTEXPORT, MPFROMP(text), MPFROMLONG(length));
    WinSendMsg(edit, MLM_IMPORT, MPFROMP(&insertionPoint), MPFROMLONG(length));
}

}  // namespace

int ReadSectorRun(HWND window, uint32_t drive, uint32_t start, uint32_t count, int32_t method)
{
    HWND edit = WinWindowFromID(window, kEditControlId);
    if (!IsValidCount(count)) {
        ShowMessage(MsgSectorCount, MsgStyleError);
        return 0;
    }
    if (!ResizeSectorBuffer(count * kSectorSize))
        return 0;
    const uint32_t textLength = count * kHexSectorTextLength;
    auto *text = static_cast<char *>(std::malloc(textLength));
    if (text == nullptr) {
        ShrinkSectorBuffer();
        return 0;
    }

    const uint32_t rc = ReadRunFromDisk(drive, start, count, method, sessionState.sectorBuffer);
    if (rc != 0) {
        // The control keeps the text of the previous run.
        ShowMessage(MsgReadError, MsgStyleError, rc);
        std::free(text);
        ShrinkSectorBuffer();
        return 0;
    }

    FormatRunText(sessionState.sectorBuffer, count, text);
    ReplaceEditText(edit, text, textLength);
    std::free(text);
    return ShrinkSectorBuffer();
}

int SaveSectorRun(HWND window, uint32_t drive, uint32_t start, uint32_t count, int32_t method)
{
    HWND edit = WinWindowFromID(window, kEditControlId);
    if (!IsValidCount(count)) {
        ShowMessage(MsgSectorCount, MsgStyleError);
        return 0;
    }
    WinSendMsg(edit, MLM_FORMAT, MPFROMSHORT(MLFIE_NOTRANS), MPVOID);
    const ULONG queriedLength =
        LONGFROMMR(WinSendMsg(edit, MLM_QUERYFORMATTEXTLENGTH, MPFROMLONG(0), MPFROMLONG(-1)));
    if (!ResizeSectorBuffer(count * kSectorSize))
        return 0;
    char *text = queriedLength == 0 ? nullptr : static_cast<char *>(std::malloc(queriedLength));
    if (text == nullptr) {
        ShrinkSectorBuffer();
        return 0;
    }

    IPT exportStart = 0;
    ULONG exportLength = queriedLength;
    WinSendMsg(edit, MLM_SETIMPORTEXPORT, MPFROMP(text), MPFROMLONG(queriedLength));
    // What the export delivered is the text from here on; it never exceeds the buffer.
    const ULONG delivered = LONGFROMMR(WinSendMsg(edit, MLM_EXPORT, MPFROMP(&exportStart), MPFROMP(&exportLength)));
    const uint32_t length = std::min(delivered, queriedLength);

    int result = 0;
    if (!ParseRunText(text, length, count, sessionState.sectorBuffer)) {
        ShowMessage(MsgInconsistent, MsgStyleError);
    } else if (ShowMessage(MsgConfirmSave, MsgStyleConfirm) == MBID_OK) {
        const uint32_t rc = WriteRunToDisk(drive, start, count, method, sessionState.sectorBuffer);
        if (rc != 0)
            ShowMessage(MsgWriteError, MsgStyleError, rc);
        else
            result = 1;
    }

    std::free(text);
    if (!ShrinkSectorBuffer())
        return 0;
    return result;
}
