// SPDX-License-Identifier: Apache-2.0
// The program's resource table, handed to the windowing layer at start.
#include "resource_parts.h"
#include "resources.h"

namespace {

const DialogTemplate kDialogs[] = {partitionDialogTemplate, sectorDialogTemplate,
                                   conversionDialogTemplate, searchDialogTemplate,
                                   progressDialogTemplate, saveRangeDialogTemplate,
                                   loadRangeDialogTemplate, compareRangeDialogTemplate,
                                   differencesDialogTemplate, fileTreeDialogTemplate};

}  // namespace

const ProgramResources tarvinResources = {
    &mainMenu, 1,
    &mainAccelerators, 1,
    kDialogs, sizeof kDialogs / sizeof kDialogs[0],
    &mainIcon, 1,
};
