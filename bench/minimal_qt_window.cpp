// SPDX-License-Identifier: Apache-2.0
// Baseline of startup_bench: the least a Qt program does to show a window of Tarvin's
// size. Quits once the window has been painted for the first time. With --text it
// also draws one word, the least any window that shows text pays: the font set-up
// (fontconfig reads its configuration, the font database is filled, one face loaded).
#include <QApplication>
#include <QMetaObject>
#include <QPainter>
#include <QWidget>
#include <cstring>

namespace {

class FirstPaintWindow : public QWidget {
public:
    explicit FirstPaintWindow(bool drawText) : drawText_(drawText) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (drawText_)
            QPainter(this).drawText(10, 20, QStringLiteral("Tarvin"));
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    }

private:
    bool drawText_;
};

}  // namespace

int main(int argc, char **argv)
{
    const bool drawText = argc > 1 && std::strcmp(argv[1], "--text") == 0;
    QApplication app(argc, argv);
    FirstPaintWindow window(drawText);
    window.setWindowTitle("Tarvin");
    window.resize(620, 400);
    window.show();
    return app.exec();
}
