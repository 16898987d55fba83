// SPDX-License-Identifier: Apache-2.0
// The pieces of the resource table, one file each; assembled in program_resources.cpp.
#ifndef TARVIN_RESOURCE_PARTS_H
#define TARVIN_RESOURCE_PARTS_H

#include "pmresources.h"

// In C++ a namespace-scope const object has internal linkage unless it is declared extern. Each
// defining file includes this header first, which gives its definition external linkage, so
// program_resources.cpp can link to it.
extern const MenuTemplate mainMenu;
extern const AccelTable mainAccelerators;
extern const DialogTemplate partitionDialogTemplate;
extern const DialogTemplate sectorDialogTemplate;
extern const DialogTemplate conversionDialogTemplate;
extern const DialogTemplate searchDialogTemplate;
extern const DialogTemplate progressDialogTemplate;
extern const DialogTemplate saveRangeDialogTemplate;
extern const DialogTemplate loadRangeDialogTemplate;
extern const DialogTemplate compareRangeDialogTemplate;
extern const DialogTemplate differencesDialogTemplate;
extern const DialogTemplate fileTreeDialogTemplate;
extern const IconTemplate mainIcon;

#endif
