// SPDX-License-Identifier: Apache-2.0
#include "shown_run.h"

#include <string>

#include "hex_dump.h"
#include "sector_run.h"
#include "sector_size.h"

std::vector<unsigned char> ShownRunBytes(HWND window, uint32_t count)
{
    // The bytes start as zeros, so any byte the text does not supply stays zero.
    std::vector<unsigned char> bytes(size_t(count) * kSectorSize);
    const HWND edit = WinWindowFromID(window, kEditControlId);
    // The length is queried in the same untranslated format the text was imported in, so it
    // matches what the export below delivers.
    WinSendMsg(edit, MLM_FORMAT, MPFROMSHORT(MLFIE_NOTRANS), MPVOID);
    const ULONG length = LONGFROMMR(WinSendMsg(edit, MLM_QUERYFORMATTEXTLENGTH, MPFROMLONG(0), MPFROMLONG(-1)));
    if (length == 0)
        return bytes;
    std::string text(length, '\0');
    IPT start = 0;
    ULONG asked = length;
    WinSendMsg(edit, MLM_SETIMPORTEXPORT, MPFROMP(text.data()), MPFROMLONG(length));
    const ULONG delivered = LONGFROMMR(WinSendMsg(edit, MLM_EXPORT, MPFROMP(&start), MPFROMP(&asked)));
    // Never parses more than the string holds, even if the export reports a larger count.
    ParseRunText(text.data(), delivered < length ? delivered : length, count, bytes.data());
    return bytes;
}
