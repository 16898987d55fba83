// SPDX-License-Identifier: Apache-2.0
// The frame's icon from the program's embedded PNGs. Only an image the window system
// asks for is decoded, once: a program with one window shown offscreen decodes none,
// and nothing is decoded at start that nobody looks at.
#ifndef TARVIN_PM_ICON_ENGINE_H
#define TARVIN_PM_ICON_ENGINE_H

#include <QIcon>

#include "pmresources.h"

namespace pmwin {

// The template must outlive the icon (resources live as long as the program).
QIcon MakeIcon(const IconTemplate &icon);

}  // namespace pmwin

#endif
