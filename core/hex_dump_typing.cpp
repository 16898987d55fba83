// SPDX-License-Identifier: Apache-2.0
// The edit control's keys, seen before the control types them (WM_CHAR). Only a text
// of whole sectors has columns; in any other text a key goes in as the control types it.
#include "hex_dump_typing.h"

#include <cstdio>

#include "hex_dump.h"

namespace {

PFNWP editProcedure = nullptr;

LONG QueryCaret(HWND edit)
{
    return static_cast<LONG>(LONGFROMMR(WinSendMsg(edit, MLM_QUERYSEL, MPFROMLONG(MLFQS_CURSORSEL), MPVOID)));
}

LONG QueryAnchor(HWND edit)
{
    return static_cast<LONG>(LONGFROMMR(WinSendMsg(edit, MLM_QUERYSEL, MPFROMLONG(MLFQS_ANCHORSEL), MPVOID)));
}

void SetCaret(HWND edit, LONG position)
{
    WinSendMsg(edit, MLM_SETSEL, MPFROMLONG(position), MPFROMLONG(position));
}

void Replace(HWND edit, uint32_t position, const char *text, uint32_t length)
{
    WinSendMsg(edit, MLM_SETSEL, MPFROMLONG(position), MPFROMLONG(position + length));
    WinSendMsg(edit, MLM_INSERT, MPFROMP(text), MPVOID);
}

// The byte a pair stands for, or -1 when the pair is no hexadecimal number.
int ReadPair(HWND edit, uint32_t pairPosition)
{
    char pair[3] = {};
    WinSendMsg(edit, MLM_SETSEL, MPFROMLONG(pairPosition), MPFROMLONG(pairPosition + 2));
    if (LONGFROMMR(WinSendMsg(edit, MLM_QUERYSELTEXT, MPFROMP(pair), MPFROMLONG(sizeof pair))) != 2 ||
        !IsHexPair(pair))
        return -1;
    unsigned int value = 0;
    std::sscanf(pair, "%2x", &value);
    return static_cast<int>(value);
}

void ShowCharacterOf(HWND edit, const HexDumpPlace &place, unsigned char value)
{
    const char shown[2] = {HexDumpCharacterOf(value), '\0'};
    Replace(edit, place.characterPosition, shown, 1);
}

// A digit typed over a pair: the control types it, then the character follows the pair.
MRESULT TypeOverDigit(HWND edit, const HexDumpPlace &place, MPARAM mp1, MPARAM mp2)
{
    const MRESULT typed = editProcedure(edit, WM_CHAR, mp1, mp2);
    if (WinQuerySysValue(HWND_DESKTOP, SV_INSERTMODE))
        return typed;
    const LONG caret = QueryCaret(edit);
    const int value = ReadPair(edit, place.pairPosition);
    if (value >= 0)
        ShowCharacterOf(edit, place, static_cast<unsigned char>(value));
    SetCaret(edit, caret);
    return typed;
}

// A character typed over the character column becomes the byte: its pair is rewritten.
// One that code page 437 cannot hold, or any typed in insert mode, would put the
// columns out of step: it is refused with a tone.
MRESULT TypeOverCharacter(HWND edit, const HexDumpPlace &place, MPARAM mp1, MPARAM mp2)
{
    const USHORT flags = SHORT1FROMMP(mp1);
    const auto value = static_cast<unsigned char>(SHORT1FROMMP(mp2));
    if ((flags & KC_INVALIDCHAR) || value < 0x20 || WinQuerySysValue(HWND_DESKTOP, SV_INSERTMODE)) {
        DosBeep(kRefusedKeyFrequency, kRefusedKeyDuration);
        return MRFROMLONG(TRUE);
    }
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02X", value);
    Replace(edit, place.pairPosition, pair, 2);
    ShowCharacterOf(edit, place, value);
    SetCaret(edit, static_cast<LONG>(place.characterPosition + 1));
    return MRFROMLONG(TRUE);
}

bool HasColumns(HWND edit, LONG caret)
{
    const auto length = static_cast<LONG>(LONGFROMMR(WinSendMsg(edit, MLM_QUERYTEXTLENGTH, MPVOID, MPVOID)));
    return length > 0 && length % static_cast<LONG>(kHexSectorTextLength) == 0 && caret < length &&
           QueryAnchor(edit) == caret;
}

MRESULT HexDumpEditProc(HWND edit, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg != WM_CHAR || !(SHORT1FROMMP(mp1) & KC_CHAR))
        return editProcedure(edit, msg, mp1, mp2);
    const LONG caret = QueryCaret(edit);
    if (!HasColumns(edit, caret))
        return editProcedure(edit, msg, mp1, mp2);
    const HexDumpPlace place = HexDumpPlaceAt(static_cast<uint32_t>(caret));
    switch (place.cell) {
    case HexDumpCell::HighDigit:
    case HexDumpCell::LowDigit:
        return TypeOverDigit(edit, place, mp1, mp2);
    case HexDumpCell::Character:
        return TypeOverCharacter(edit, place, mp1, mp2);
    case HexDumpCell::None:
        break;
    }
    return editProcedure(edit, msg, mp1, mp2);
}

}  // namespace

void KeepHexDumpColumnsInStep(HWND edit)
{
    const PFNWP previous = WinSubclassWindow(edit, HexDumpEditProc);
    if (previous && previous != HexDumpEditProc)
        editProcedure = previous;
}
