// SPDX-License-Identifier: Apache-2.0
// The Qt widgets behind windows that hold other windows: the frame, a window of a
// registered class (whose Qt events become messages), and a dialog.
#ifndef TARVIN_PM_CONTAINER_WIDGETS_H
#define TARVIN_PM_CONTAINER_WIDGETS_H

#include <QMenuBar>
#include <QWidget>

#include "pmwin.h"

namespace pmwin {

class FrameWidget : public QWidget {
public:
    FrameWidget();
    void setMenuBar(QMenuBar *menuBar) { menuBar_ = menuBar; }
    QMenuBar *menuBar() const { return menuBar_; }
    int menuBarHeight() const;

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    QMenuBar *menuBar_ = nullptr;
};

class ClientWidget : public QWidget {
public:
    explicit ClientWidget(QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // A left click as WM_BUTTON1DOWN, Enter as WM_CHAR; other keys go on to the parent.
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

class DialogWidget : public QWidget {
public:
    explicit DialogWidget(QWidget *ownerWindow);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
};

}  // namespace pmwin

#endif
