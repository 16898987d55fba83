// SPDX-License-Identifier: Apache-2.0
// Window classes: the program's registered ones and the layer's built-in controls.
#ifndef TARVIN_PM_WINDOW_CLASSES_H
#define TARVIN_PM_WINDOW_CLASSES_H

#include <optional>
#include <string>
#include <vector>

#include "window_table.h"

namespace pmwin {

struct WindowClass {
    std::string name;
    PFNWP proc;
    ULONG style;
};

// The class a window of this name belongs to: a built-in kind with its layer
// procedure, or a registered class; nothing for an unknown name.
struct ResolvedClass {
    Kind kind;
    PFNWP proc;
    ULONG classStyle;
};
std::optional<ResolvedClass> ResolveClass(PCSZ className);

// The program's registered classes, in the order of registration.
std::vector<WindowClass> &RegisteredClasses();

}  // namespace pmwin

#endif
