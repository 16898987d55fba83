// SPDX-License-Identifier: Apache-2.0
// Application-wide event filters the layer installs at start.
#ifndef TARVIN_PM_EVENT_FILTERS_H
#define TARVIN_PM_EVENT_FILTERS_H

#include <QObject>

namespace pmwin {

// Turns key presses that match a frame's accelerator table into WM_COMMAND.
QObject *MakeAcceleratorFilter(QObject *parent);

}  // namespace pmwin

#endif
