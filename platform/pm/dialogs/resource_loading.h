// SPDX-License-Identifier: Apache-2.0
// The program's resources, found by id.
#ifndef TARVIN_PM_RESOURCE_LOADING_H
#define TARVIN_PM_RESOURCE_LOADING_H

#include "pmresources.h"

namespace pmwin {

const MenuTemplate *FindMenu(ULONG id);
const AccelTable *FindAccelTable(ULONG id);
const DialogTemplate *FindDialog(ULONG id);
const IconTemplate *FindIcon(ULONG id);

}  // namespace pmwin

#endif
