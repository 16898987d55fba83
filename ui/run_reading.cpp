// SPDX-License-Identifier: Apache-2.0
#include "run_reading.h"

bool ReadRunAndShowHex(HWND client)
{
    // Sent synchronously: the client's nonzero answer means the read worked.
    return LONGFROMMR(WinSendMsg(client, kMsgReadRunAndShowHex, 0, 0)) != 0;
}
