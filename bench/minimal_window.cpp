// The floor for our window: the least a Qt Widgets program like ours costs.
// A frameless 425 x 170 window shaped by a mask from a bitmap, two labels and
// a plain-text field, centred on the screen. With --no-text the labels and
// the field are left out: the floor of any such window that shows no text.
// Usage: minimal_window [--no-text] SKIN.bmp
#include <QApplication>
#include <QBitmap>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    const bool withText = !(argc == 3 && QByteArray(argv[1]) == "--no-text");
    if (argc != (withText ? 2 : 3))
        return 2;
    const QImage skin(QString::fromLocal8Bit(argv[argc - 1]));

    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    window.setFixedSize(425, 170);
    window.setMask(
        QBitmap::fromImage(skin.createMaskFromColor(qRgb(128, 128, 128), Qt::MaskOutColor)));
    auto* background = new QLabel(&window);
    background->setPixmap(QPixmap::fromImage(skin));
    background->setGeometry(0, 0, 425, 170);
    if (withText) {
        auto* question = new QLabel(QStringLiteral("What is your name or handle?"), &window);
        question->move(72, 58);
        auto* note = new QLabel(QStringLiteral("Please answer in one line."), &window);
        note->move(64, 110);
        auto* answer = new QPlainTextEdit(&window);
        answer->setGeometry(64, 80, 265, 14);
    }

    window.move(window.screen()->geometry().center() - window.rect().center());
    window.show();
    return application.exec();
}
