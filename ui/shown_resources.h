// SPDX-License-Identifier: Apache-2.0
// The resource table in the user's language, handed to the window system at start.
#ifndef TARVIN_SHOWN_RESOURCES_H
#define TARVIN_SHOWN_RESOURCES_H

#include "pmresources.h"

// Under German the table itself; under English a copy whose menu item, dialog title and
// control texts are the catalog's, everything else (ids, styles, places) the same. The
// copy lives until the next call.
const ProgramResources *ShownResources(const ProgramResources &german);

#endif
