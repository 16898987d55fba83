// SPDX-License-Identifier: Apache-2.0
#include "resource_loading.h"

namespace pmwin {
namespace {

// Null until PmSetProgramResources is called, so every lookup returns null before then.
const ProgramResources *programResources = nullptr;

template <typename Template>
const Template *FindById(const Template *first, ULONG count, ULONG id)
{
    // A linear search: the first entry with a duplicate id wins, and a null array or a zero count
    // finds nothing.
    for (ULONG i = 0; first && i < count; ++i)
        if (first[i].id == id)
            return &first[i];
    return nullptr;
}

}  // namespace

const MenuTemplate *FindMenu(ULONG id)
{
    return programResources ? FindById(programResources->menus, programResources->menuCount, id) : nullptr;
}

const AccelTable *FindAccelTable(ULONG id)
{
    return programResources ? FindById(programResources->accelTables, programResources->accelTableCount, id)
                            : nullptr;
}

const DialogTemplate *FindDialog(ULONG id)
{
    return programResources ? FindById(programResources->dialogs, programResources->dialogCount, id) : nullptr;
}

const IconTemplate *FindIcon(ULONG id)
{
    return programResources ? FindById(programResources->icons, programResources->iconCount, id) : nullptr;
}

}  // namespace pmwin

void PmSetProgramResources(const ProgramResources *resources)
{
    // Only the pointer is kept, so the resources must stay alive while lookups can happen; passing
    // null makes every lookup fail again.
    pmwin::programResources = resources;
}
