// SPDX-License-Identifier: Apache-2.0
// Window texts: kept in the record for windows that show a fixed text (titles,
// buttons, labels), read from the widget for those the user edits.
#ifndef TARVIN_PM_WINDOW_TEXT_H
#define TARVIN_PM_WINDOW_TEXT_H

#include <string>

#include "window_table.h"

namespace pmwin {

void ShowWindowText(const WindowRecord &record);   // record.text into the widget
void SetWindowTextOf(WindowRecord &record, const std::string &text);
std::string WindowTextOf(const WindowRecord &record);

}  // namespace pmwin

#endif
