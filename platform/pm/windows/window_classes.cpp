// SPDX-License-Identifier: Apache-2.0
#include "window_classes.h"

#include <cstring>
#include <vector>

#include "api_guard.h"
#include "controls.h"

namespace pmwin {
namespace {

std::vector<WindowClass> registered;

struct BuiltIn {
    PCSZ name;
    Kind kind;
    PFNWP proc;
};

// Built-ins are checked first, so a registered class with a built-in's name is never resolved as
// the registered class.
const BuiltIn kBuiltIns[] = {
    {WC_FRAME, Kind::Frame, WinDefWindowProc},
    {WC_BUTTON, Kind::Button, ButtonProc},
    {WC_STATIC, Kind::Static, StaticProc},
    {WC_ENTRYFIELD, Kind::EntryField, EntryFieldProc},
    {WC_COMBOBOX, Kind::ComboBox, ComboBoxProc},
    {WC_MLE, Kind::Mle, MleProc},
};

}  // namespace

// Built-in names are compared with strcmp and registered ones as std::string. Built-ins always
// carry class style 0.
std::optional<ResolvedClass> ResolveClass(PCSZ className)
{
    if (!className)
        return std::nullopt;
    for (const BuiltIn &builtIn : kBuiltIns)
        if (std::strcmp(className, builtIn.name) == 0)
            return ResolvedClass{builtIn.kind, builtIn.proc, 0};
    for (const WindowClass &windowClass : registered)
        if (windowClass.name == className)
            return ResolvedClass{Kind::Client, windowClass.proc, windowClass.style};
    return std::nullopt;
}

std::vector<WindowClass> &RegisteredClasses()
{
    return registered;
}

}  // namespace pmwin

BOOL WinRegisterClass(HAB, PCSZ className, PFNWP proc, ULONG classStyle, ULONG)
{
    // Refuses a null or empty name, a name starting with '#', and a missing procedure.
    if (!className || !*className || className[0] == '#' || !proc)
        return FALSE;
    return pmwin::Guarded<BOOL>(FALSE, [&]() -> BOOL {
        // Re-registering a name replaces its procedure and style. Windows already created keep the
        // procedure copied into their records.
        for (pmwin::WindowClass &windowClass : pmwin::registered) {
            if (windowClass.name == className) {
                windowClass.proc = proc;
                windowClass.style = classStyle;
                return TRUE;
            }
        }
        pmwin::registered.push_back(pmwin::WindowClass{className, proc, classStyle});
        return TRUE;
    });
}
