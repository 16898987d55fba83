// SPDX-License-Identifier: Apache-2.0
// Reading a run into the edit control and saving the edited text back. The sector
// buffer grows to the run's size only inside these two operations and is brought back
// to one sector on every way out.
#include "sector_run.h"

#include <algorithm>
#include <cstdlib>

#include "access_methods.h"
#include "hex_dump.h"
#include "messages.h"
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

// The length the edit control's text will have when exported without line-end
// translation, which is the form the hex dump text was imported in.
ULONG QueryExportLength(HWND edit)
{
    WinSendMsg(edit, MLM_FORMAT, MPFROMSHORT(MLFIE_NOTRANS), MPVOID);
    return LONGFROMMR(WinSendMsg(edit, MLM_QUERYFORMATTEXTLENGTH, MPFROMLONG(0), MPFROMLONG(-1)));
}

// Copies the control's text into `text` (capacity characters); the length delivered.
uint32_t ExportEditText(HWND edit, char *text, ULONG capacity)
{
    IPT exportStart = 0;
    ULONG exportLength = capacity;
    WinSendMsg(edit, MLM_SETIMPORTEXPORT, MPFROMP(text), MPFROMLONG(capacity));
    // What the export delivered is the text from here on; it never exceeds the buffer.
    const ULONG delivered = LONGFROMMR(WinSendMsg(edit, MLM_EXPORT, MPFROMP(&exportStart), MPFROMP(&exportLength)));
    return std::min(delivered, capacity);
}

bool UserConfirmsSave()
{
    return ShowMessage(MsgConfirmSave, MsgStyleConfirm) == MBID_OK;
}

// 1 when the library wrote the run; else the error is shown and 0 returned.
int WriteAndReport(uint32_t drive, uint32_t start, uint32_t count, int32_t method)
{
    const uint32_t rc = WriteRunToDisk(drive, start, count, method, sessionState.sectorBuffer);
    if (rc != 0) {
        ShowMessage(MsgWriteError, MsgStyleError, rc);
        return 0;
    }
    return 1;
}

// The edited text into the sector buffer, then the user's word, then the disk. 1 when
// the sectors were written.
int ParseConfirmAndWrite(const char *text, uint32_t length, uint32_t drive, uint32_t start,
                         uint32_t count, int32_t method)
{
    if (!ParseRunText(text, length, count, sessionState.sectorBuffer)) {
        ShowMessage(MsgInconsistent, MsgStyleError);
        return 0;
    }
    if (!UserConfirmsSave())
        return 0;
    return WriteAndReport(drive, start, count, method);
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
    const ULONG capacity = QueryExportLength(edit);
    if (!ResizeSectorBuffer(count * kSectorSize))
        return 0;
    char *text = capacity == 0 ? nullptr : static_cast<char *>(std::malloc(capacity));
    if (text == nullptr) {
        ShrinkSectorBuffer();
        return 0;
    }

    const uint32_t length = ExportEditText(edit, text, capacity);
    const int written = ParseConfirmAndWrite(text, length, drive, start, count, method);

    std::free(text);
    if (!ShrinkSectorBuffer())
        return 0;
    return written;
}
