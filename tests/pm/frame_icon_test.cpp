// The frame's icon from the program's PNGs: the window system learns its sizes from
// the PNG headers and gets an image of at most the size it asks for.
#include <QApplication>
#include <QIcon>
#include <QWidget>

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

}  // namespace
}  // namespace pmtests
