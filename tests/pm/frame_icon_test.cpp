// SPDX-License-Identifier: Apache-2.0
// The icons a frame shows. Its own, from the program's PNGs: the window system learns
// its sizes from the PNG headers and gets an image of at most the size it asks for.
// The menu bar's overflow arrow: the style's own.
#include <QApplication>
#include <QIcon>
#include <QMenuBar>
#include <QStyle>
#include <QStyleFactory>
#include <QToolButton>
#include <QWidget>
#include <memory>

#include "test_windows.h"

namespace pmtests {
namespace {

class FrameIconTest : public PmTest {};

TEST_F(FrameIconTest, IconOffersItsImageSizeAndNeverALargerPicture)
{
    const QWidget *frame = QApplication::activeWindow();
    ASSERT_NE(frame, nullptr);
    QIcon icon = frame->windowIcon();
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.availableSizes(), QList<QSize>{QSize(16, 16)});
    EXPECT_EQ(icon.pixmap(QSize(16, 16)).size(), QSize(16, 16));
    EXPECT_EQ(icon.pixmap(QSize(8, 8)).size(), QSize(8, 8));
    EXPECT_EQ(icon.pixmap(QSize(48, 48)).size(), QSize(16, 16));
    EXPECT_EQ(icon.pixmap(QSize(16, 16)).toImage().pixelColor(8, 8), QColor(Qt::darkBlue));
}

// The arrow is read late (the program's start shows that no image plugin is loaded),
// but what is drawn is what the style would have given at once.
TEST_F(FrameIconTest, MenuBarOverflowArrowIsTheStylesOwn)
{
    const QWidget *frame = QApplication::activeWindow();
    ASSERT_NE(frame, nullptr);
    const auto *menuBar = frame->findChild<QMenuBar *>();
    ASSERT_NE(menuBar, nullptr);
    const auto *overflow = menuBar->findChild<QToolButton *>();
    ASSERT_NE(overflow, nullptr);

    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    const QIcon expected = fusion->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
    const QIcon drawn = overflow->icon();
    EXPECT_FALSE(drawn.isNull());
    EXPECT_EQ(drawn.availableSizes(), expected.availableSizes());
    EXPECT_EQ(drawn.pixmap(QSize(16, 16)).toImage(), expected.pixmap(QSize(16, 16)).toImage());
}

}  // namespace
}  // namespace pmtests
