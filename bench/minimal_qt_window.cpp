// Baseline of startup_bench: the least a Qt program does to show a window of Tarvin's
// size. Quits once the window has been painted for the first time.
#include <QApplication>
#include <QMetaObject>
#include <QWidget>

namespace {

class FirstPaintWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent *) override
    {
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    }
};

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    FirstPaintWindow window;
    window.setWindowTitle("Tarvin");
    window.resize(620, 400);
    window.show();
    return app.exec();
}
