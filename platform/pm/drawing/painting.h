// SPDX-License-Identifier: Apache-2.0
// A presentation space exists while a window handles WM_PAINT: it wraps the
// QPainter of the paint event that sent the message.
#ifndef TARVIN_PM_PAINTING_H
#define TARVIN_PM_PAINTING_H

#include <QPainter>
#include <QRect>

#include "pmwin.h"

namespace pmwin {

class PaintScope {
public:
    PaintScope(HWND hwnd, QWidget *widget, const QRect &updateRect);
    ~PaintScope();
    PaintScope(const PaintScope &) = delete;
    PaintScope &operator=(const PaintScope &) = delete;

    HPS hps() const { return hps_; }
    QPainter &painter();

private:
    HPS hps_;
};

// The window colour that SYSCLR_WINDOW and an erased background stand for.
QColor WindowColour(const QWidget *widget);

}  // namespace pmwin

#endif
