// SPDX-License-Identifier: Apache-2.0
#include "deferred_icon_style.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOption>
#include <optional>

namespace pmwin {
namespace {

// Every menu bar makes its overflow button at once, and with it the button's icon:
// the style reads that icon from image files, and the first image read loads all of
// Qt's image format plugins. The button is seen only when the menu does not fit, so
// the icon waits until something asks for its pixels or sizes.
class DeferredStandardIcon : public QIconEngine {
public:
    DeferredStandardIcon(QPointer<QStyle> base, QStyle::StandardPixmap which, Qt::LayoutDirection direction)
        : base_(std::move(base)), which_(which), direction_(direction)
    {
    }

    QIconEngine *clone() const override { return new DeferredStandardIcon(*this); }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }

    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return icon().pixmap(size, scale, mode, state);
    }

    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }

    bool isNull() override { return icon().isNull(); }

private:
    const QIcon &icon()
    {
        if (!icon_) {
            QStyleOption option;
            option.direction = direction_;
            icon_ = base_ ? base_->standardIcon(which_, &option) : QIcon();
        }
        return *icon_;
    }

    QPointer<QStyle> base_;
    QStyle::StandardPixmap which_;
    Qt::LayoutDirection direction_;
    std::optional<QIcon> icon_;
};

class DeferredIconStyle : public QProxyStyle {
public:
    QIcon standardIcon(StandardPixmap which, const QStyleOption *option, const QWidget *widget) const override
    {
        if (which != SP_ToolBarHorizontalExtensionButton && which != SP_ToolBarVerticalExtensionButton)
            return QProxyStyle::standardIcon(which, option, widget);
        const Qt::LayoutDirection direction = option ? option->direction : QGuiApplication::layoutDirection();
        return QIcon(new DeferredStandardIcon(baseStyle(), which, direction));
    }
};

}  // namespace

QStyle *MakeDeferredIconStyle()
{
    return new DeferredIconStyle;
}

}  // namespace pmwin
