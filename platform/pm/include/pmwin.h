// SPDX-License-Identifier: Apache-2.0
/* Windowing services: the message-based window API the program is written against,
 * provided on Qt 6 Widgets. Texts passed in and out are code page 437. */
#ifndef TARVIN_PMWIN_H
#define TARVIN_PMWIN_H

#include <stddef.h>
#include <stdint.h>
#include "os2def.h"

#ifdef __cplusplus
extern "C" {
#endif

#if defined(TARVIN_BUILDING_PMWIN)
#define PMWIN_API __attribute__((visibility("default")))
#else
#define PMWIN_API
#endif

/* ---- Handles and parameters ---- */
typedef ULONG HAB;
typedef ULONG HMQ;
typedef ULONG HWND;
typedef HWND *PHWND;
typedef ULONG HPS;
typedef void *MPARAM;
typedef void *MRESULT;
typedef MRESULT (*PFNWP)(HWND, ULONG, MPARAM, MPARAM);
typedef LONG IPT;
typedef IPT *PIPT;

typedef struct POINTL { LONG x, y; } POINTL;
typedef struct RECTL { LONG xLeft, yBottom, xRight, yTop; } RECTL;
typedef RECTL *PRECTL;
typedef struct QMSG { HWND hwnd; ULONG msg; MPARAM mp1, mp2; ULONG time; POINTL ptl; } QMSG;
typedef QMSG *PQMSG;

#define HWND_DESKTOP ((HWND)1)
#define HWND_TOP     ((HWND)3)
#define HWND_BOTTOM  ((HWND)4)

/* The id of a frame's client window. */
#define FID_CLIENT   0x8008

#define MPVOID                ((MPARAM)0)
#define MPFROMLONG(l)         ((MPARAM)(uintptr_t)(ULONG)(l))
#define MPFROMSHORT(s)        ((MPARAM)(uintptr_t)(USHORT)(s))
#define MPFROM2SHORT(s1, s2)  ((MPARAM)(uintptr_t)(((ULONG)(USHORT)(s1)) | (((ULONG)(USHORT)(s2)) << 16)))
#define MPFROMP(p)            ((MPARAM)(p))
#define LONGFROMMP(mp)        ((ULONG)(uintptr_t)(mp))
#define SHORT1FROMMP(mp)      ((USHORT)((uintptr_t)(mp) & 0xFFFF))
#define SHORT2FROMMP(mp)      ((USHORT)(((uintptr_t)(mp) >> 16) & 0xFFFF))
#define PVOIDFROMMP(mp)       ((void *)(mp))
#define MRFROMLONG(l)         ((MRESULT)(uintptr_t)(ULONG)(l))
#define LONGFROMMR(mr)        ((ULONG)(uintptr_t)(mr))
#define SHORT1FROMMR(mr)      ((USHORT)((uintptr_t)(mr) & 0xFFFF))

/* ---- Messages ---- */
#define WM_NULL             0x0000
#define WM_CREATE           0x0001
#define WM_DESTROY          0x0002
#define WM_ENABLE           0x0004
#define WM_SHOW             0x0005
#define WM_SIZE             0x0007
#define WM_COMMAND          0x0020
#define WM_CONTROL          0x0030
#define WM_INITMENU         0x0031
#define WM_CLOSE            0x0029
#define WM_QUIT             0x002A
#define WM_PAINT            0x0023
#define WM_SETFOCUS         0x000F
#define WM_CHAR             0x007A
#define WM_INITDLG          0x003B
#define WM_ERASEBACKGROUND  0x004F
#define WM_BUTTON1DOWN      0x0071  /* mp1 = MPFROM2SHORT(x, y), origin lower left */
#define WM_USER             0x1000

/* WM_CHAR: the multi-line edit sends it for each key that types a character, before
 * the character goes in; its default procedure types it. Flags in the first half of the
 * first parameter, the character (code page 437) in the first half of the second. */
#define KC_CHAR             0x0001
#define KC_VIRTUALKEY       0x0002  /* WM_CHAR: SHORT2FROMMP(mp2) is the VK_ code */
#define KC_INVALIDCHAR      0x2000

/* WM_COMMAND sources (high half of the second parameter). */
#define CMDSRC_PUSHBUTTON   1
#define CMDSRC_MENU         2
#define CMDSRC_ACCELERATOR  3
#define CMDSRC_OTHER        0

/* Button messages and notifications. */
#define BM_CLICK            0x0120
#define BM_QUERYCHECK       0x0124
#define BM_SETCHECK         0x0125
#define BN_CLICKED          1

/* List (combobox) messages. */
#define LM_QUERYITEMCOUNT   0x0160
#define LM_INSERTITEM       0x0161
#define LM_SETTOPINDEX      0x0162
#define LM_DELETEITEM       0x0163
#define LM_SELECTITEM       0x0164
#define LM_QUERYSELECTION   0x0165
#define LM_QUERYITEMTEXT    0x0168
#define LM_DELETEALL        0x016E
#define LIT_END             (-1)
#define LIT_SORTASCENDING   (-2)
#define LIT_NONE            (-1)
#define LIT_FIRST           (-3)

/* Entry field messages: the first parameter of EM_SETTEXTLIMIT is the new limit in
 * characters (its low half); text already longer is cut to it. */
#define EM_SETTEXTLIMIT           0x0143

/* Multi-line edit messages. */
#define MLM_FORMAT                0x01B0
#define MLM_SETIMPORTEXPORT       0x01B1
#define MLM_IMPORT                0x01B2
#define MLM_EXPORT                0x01B3
#define MLM_DELETE                0x01B4
#define MLM_QUERYFORMATTEXTLENGTH 0x01B5
#define MLM_QUERYTEXTLENGTH       0x01B6
#define MLM_QUERYSEL              0x01B7
#define MLM_SETSEL                0x01B8
#define MLM_INSERT                0x01B9
#define MLM_QUERYSELTEXT          0x01BA
#define MLN_CARETMOVED   0x0020  /* WM_CONTROL to the owner: MPFROM2SHORT(id, MLN_CARETMOVED) */
#define MLFQS_ANCHORSEL  3
#define MLFQS_CURSORSEL  4
#define MLFIE_CFTEXT   0
#define MLFIE_NOTRANS  1
#define MLFIE_WINFMT   2

/* ---- Styles ---- */
#define WS_VISIBLE       0x80000000u
#define WS_DISABLED      0x40000000u
#define WS_CLIPCHILDREN  0x20000000u
#define WS_CLIPSIBLINGS  0x10000000u
#define WS_SAVEBITS      0x04000000u
#define WS_TABSTOP       0x00020000u
#define WS_GROUP         0x00010000u

#define CS_SIZEREDRAW    0x00000004u
#define CS_CLIPCHILDREN  0x20000000u

#define FS_DLGBORDER     0x00000004u

#define FCF_TITLEBAR      0x00000001u
#define FCF_SYSMENU       0x00000002u
#define FCF_MENU          0x00000004u
#define FCF_SIZEBORDER    0x00000008u
#define FCF_MINBUTTON     0x00000010u
#define FCF_MAXBUTTON     0x00000020u
#define FCF_MINMAX        (FCF_MINBUTTON | FCF_MAXBUTTON)
#define FCF_DLGBORDER     0x00000200u
#define FCF_ICON          0x00004000u
#define FCF_ACCELTABLE    0x00008000u
#define FCF_SHELLPOSITION 0x00400000u
#define FCF_TASKLIST      0x00800000u
#define FCF_STANDARD      (FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_MINMAX | \
                           FCF_ICON | FCF_ACCELTABLE | FCF_SHELLPOSITION | FCF_TASKLIST)

#define BS_PUSHBUTTON       0u
#define BS_CHECKBOX         1u
#define BS_AUTOCHECKBOX     2u
#define BS_RADIOBUTTON      3u
#define BS_AUTORADIOBUTTON  4u
#define BS_PRIMARYSTYLES    0x000Fu
#define BS_DEFAULT          0x0400u

#define SS_TEXT             0x0001u

#define DT_LEFT             0x0000u
#define DT_TOP              0x0000u
#define DT_CENTER           0x0100u
#define DT_RIGHT            0x0200u
#define DT_VCENTER          0x0400u
#define DT_BOTTOM           0x0800u
#define DT_UNDERSCORE       0x0010u
#define DT_TEXTATTRS        0x0040u

#define ES_AUTOSCROLL       0x0004u
#define ES_MARGIN           0x0008u
#define ES_READONLY         0x0040u

#define CBS_SIMPLE          0x0001u
#define CBS_DROPDOWN        0x0002u
#define CBS_DROPDOWNLIST    0x0004u

#define MLS_WORDWRAP        0x0001u
#define MLS_BORDER          0x0002u
#define MLS_VSCROLL         0x0004u
#define MLS_HSCROLL         0x0008u
#define MLS_READONLY        0x0010u

/* ---- Window classes ---- */
#define WC_FRAME      ((PCSZ)"#1")
#define WC_COMBOBOX   ((PCSZ)"#2")
#define WC_BUTTON     ((PCSZ)"#3")
#define WC_MENU       ((PCSZ)"#4")
#define WC_STATIC     ((PCSZ)"#5")
#define WC_ENTRYFIELD ((PCSZ)"#6")
#define WC_MLE        ((PCSZ)"#10")

/* ---- Window positioning ---- */
#define SWP_SIZE       0x0001u
#define SWP_MOVE       0x0002u
#define SWP_ZORDER     0x0004u
#define SWP_SHOW       0x0008u
#define SWP_HIDE       0x0010u
#define SWP_ACTIVATE   0x0080u

/* ---- System values ---- */
#define SV_INSERTMODE  9   /* TRUE while the edit control last typed into inserts */

/* ---- Colours and presentation parameters ---- */
#define SYSCLR_WINDOW    (-20)
#define PP_FONTNAMESIZE  1u

/* ---- Menus and accelerators ---- */
/* Sent to a frame: items added to and taken from its menu bar's pull-downs at run time. */
#define MM_INSERTITEM   0x01E0  /* mp1 = MPFROM2SHORT(pull-down id, item id), mp2 = text; appended */
#define MM_DELETEITEM   0x01E1  /* mp1 = item id; TRUE when it was there */
#define MIS_TEXT        0x0001u
#define MIS_SUBMENU     0x0010u
#define MIS_SEPARATOR   0x0004u

#define AF_CHAR         0x0001u
#define AF_VIRTUALKEY   0x0002u
#define AF_SCANCODE     0x0004u
#define AF_SHIFT        0x0008u
#define AF_CONTROL      0x0010u
#define AF_ALT          0x0020u

#define VK_PAGEUP   0x11
#define VK_PAGEDOWN 0x12
#define VK_ENTER    0x1E
#define VK_F1  0x20
#define VK_F2  0x21
#define VK_F3  0x22
#define VK_F4  0x23

/* ---- Dialogs and message boxes ---- */
#define DID_OK      1
#define DID_CANCEL  2

#define MB_OK               0x0000u
#define MB_OKCANCEL         0x0001u
#define MB_NOICON           0x0000u
#define MB_QUERY            0x0010u
#define MB_WARNING          0x0020u
#define MB_INFORMATION      0x0030u
#define MB_ERROR            0x0040u
#define MB_ICONQUESTION     MB_QUERY
#define MB_ICONEXCLAMATION  MB_WARNING
#define MB_ICONASTERISK     MB_INFORMATION
#define MB_ICONHAND         MB_ERROR
#define MB_DEFBUTTON1       0x0000u
#define MB_APPLMODAL        0x0000u
#define MB_HELP             0x2000u
#define MB_MOVEABLE         0x4000u

#define MBID_OK      1
#define MBID_CANCEL  2
#define MBID_ERROR   0xFFFF

/* ---- Anchor block and message queue ---- */
PMWIN_API HAB     WinInitialize(ULONG options);
PMWIN_API BOOL    WinTerminate(HAB hab);
PMWIN_API HMQ     WinCreateMsgQueue(HAB hab, LONG queueSize);
PMWIN_API BOOL    WinDestroyMsgQueue(HMQ hmq);
PMWIN_API BOOL    WinGetMsg(HAB hab, PQMSG msg, HWND filter, ULONG first, ULONG last);
PMWIN_API MRESULT WinDispatchMsg(HAB hab, PQMSG msg);
/* WinPostMsg alone may be called from any thread; the message runs on the window thread. */
PMWIN_API BOOL    WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
PMWIN_API MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

/* ---- Classes and windows ---- */
PMWIN_API BOOL    WinRegisterClass(HAB hab, PCSZ className, PFNWP proc, ULONG classStyle, ULONG windowWords);
PMWIN_API HWND    WinCreateStdWindow(HWND parent, ULONG frameStyle, PULONG createFlags, PCSZ clientClass,
                                     PCSZ title, ULONG clientStyle, HMODULE resources, ULONG resourceId,
                                     PHWND client);
PMWIN_API HWND    WinCreateWindow(HWND parent, PCSZ className, PCSZ text, ULONG style,
                                  LONG x, LONG y, LONG cx, LONG cy, HWND owner, HWND insertBehind,
                                  ULONG id, PVOID controlData, PVOID presParams);
PMWIN_API BOOL    WinDestroyWindow(HWND hwnd);
PMWIN_API BOOL    WinSetWindowPos(HWND hwnd, HWND insertBehind, LONG x, LONG y, LONG cx, LONG cy, ULONG flags);
PMWIN_API BOOL    WinShowWindow(HWND hwnd, BOOL show);
PMWIN_API BOOL    WinIsWindowVisible(HWND hwnd);
PMWIN_API BOOL    WinSetFocus(HWND desktop, HWND hwnd);
PMWIN_API HWND    WinQueryFocus(HWND desktop);
PMWIN_API HWND    WinWindowFromID(HWND parent, ULONG id);
PMWIN_API BOOL    WinEnableWindow(HWND hwnd, BOOL enable);
PMWIN_API BOOL    WinIsWindowEnabled(HWND hwnd);
PMWIN_API BOOL    WinSetWindowText(HWND hwnd, PCSZ text);
PMWIN_API LONG    WinQueryWindowText(HWND hwnd, LONG bufferLength, PCH buffer);
PMWIN_API MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
PMWIN_API BOOL    WinInvalidateRect(HWND hwnd, PRECTL rect, BOOL includeChildren);
PMWIN_API PFNWP   WinSubclassWindow(HWND hwnd, PFNWP proc);
PMWIN_API LONG    WinQuerySysValue(HWND desktop, LONG valueId);

/* ---- Painting ---- */
PMWIN_API HPS     WinBeginPaint(HWND hwnd, HPS hps, PRECTL updateRect);
PMWIN_API BOOL    WinFillRect(HPS hps, PRECTL rect, LONG color);
PMWIN_API BOOL    WinEndPaint(HPS hps);
PMWIN_API BOOL    WinQueryWindowRect(HWND hwnd, PRECTL rect);
PMWIN_API LONG    WinDrawText(HPS hps, LONG length, PCSZ text, PRECTL rect, LONG foreground,
                              LONG background, ULONG flags);
PMWIN_API BOOL    WinSetPresParam(HWND hwnd, ULONG id, ULONG length, PVOID value);

/* ---- Dialogs and message boxes ---- */
PMWIN_API ULONG   WinDlgBox(HWND parent, HWND owner, PFNWP proc, HMODULE resources, ULONG dialogId,
                            PVOID createParams);
PMWIN_API BOOL    WinDismissDlg(HWND dialog, ULONG result);
PMWIN_API MRESULT WinDefDlgProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);
PMWIN_API MRESULT WinSendDlgItemMsg(HWND dialog, ULONG id, ULONG msg, MPARAM mp1, MPARAM mp2);
PMWIN_API ULONG   WinMessageBox(HWND parent, HWND owner, PCSZ text, PCSZ title, ULONG id, ULONG style);

/* ---- Control program: a tone ---- */
PMWIN_API APIRET  DosBeep(ULONG frequency, ULONG duration);

#ifdef __cplusplus
}
#endif

#endif
