// SPDX-License-Identifier: Apache-2.0
/* The program's resources as data: what a resource compiler would have built.
 * The program hands its table to the windowing layer once, before WinCreateStdWindow;
 * resources are then found by id (HMODULE NULLHANDLE = the program's own). */
#ifndef TARVIN_PMRESOURCES_H
#define TARVIN_PMRESOURCES_H

#include <stddef.h>
#include "pmwin.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A menu as a flat list: level 0 items form the menu bar, level 1 items belong to
 * the nearest level 0 item before them. Texts: "~" marks the mnemonic, "\t" starts
 * the shortcut text. */
typedef struct MenuItemTemplate {
    USHORT      level;
    ULONG       style;   /* MIS_TEXT, MIS_SUBMENU, MIS_SEPARATOR */
    ULONG       id;
    PCSZ        text;
} MenuItemTemplate;

typedef struct MenuTemplate {
    ULONG                   id;
    ULONG                   codePage;
    const MenuItemTemplate *items;
    ULONG                   count;
} MenuTemplate;

/* key: a code page 437 character for AF_CHAR, a VK_ value for AF_VIRTUALKEY. */
typedef struct AccelEntry {
    USHORT flags;
    USHORT key;
    USHORT command;
} AccelEntry;

typedef struct AccelTable {
    ULONG             id;
    ULONG             codePage;
    const AccelEntry *entries;
    ULONG             count;
} AccelTable;

/* Positions and sizes in dialog units, origin at the lower left of the dialog. */
typedef struct DialogItemTemplate {
    ULONG id;
    PCSZ  className;   /* WC_BUTTON, WC_STATIC, ... */
    PCSZ  text;
    ULONG style;
    LONG  x, y, cx, cy;
} DialogItemTemplate;

typedef struct DialogTemplate {
    ULONG                     id;
    ULONG                     codePage;
    PCSZ                      title;
    ULONG                     style;       /* WS_ and FS_ styles of the dialog frame */
    ULONG                     frameFlags;  /* FCF_TITLEBAR, FCF_SYSMENU */
    LONG                      x, y, cx, cy;
    const DialogItemTemplate *items;
    ULONG                     count;
} DialogTemplate;

/* An icon as a set of PNG images of different sizes. */
typedef struct IconImage {
    const unsigned char *png;
    size_t               size;
} IconImage;

typedef struct IconTemplate {
    ULONG            id;
    const IconImage *images;
    ULONG            count;
} IconTemplate;

typedef struct ProgramResources {
    const MenuTemplate   *menus;        ULONG menuCount;
    const AccelTable     *accelTables;  ULONG accelTableCount;
    const DialogTemplate *dialogs;      ULONG dialogCount;
    const IconTemplate   *icons;        ULONG iconCount;
} ProgramResources;

/* Hands the program's resources to the layer; the table must outlive every window. */
PMWIN_API void PmSetProgramResources(const ProgramResources *resources);

#ifdef __cplusplus
}
#endif

#endif
