// SPDX-License-Identifier: Apache-2.0
// The application's style: the platform's own, except that the menu bar's overflow
// arrow is read from its image files only when it is first drawn.
#ifndef TARVIN_DEFERRED_ICON_STYLE_H
#define TARVIN_DEFERRED_ICON_STYLE_H

class QStyle;

namespace pmwin {

QStyle *MakeDeferredIconStyle();

}  // namespace pmwin

#endif
