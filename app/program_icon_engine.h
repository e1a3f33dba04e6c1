#pragma once

#include <QIconEngine>

// The program's icon in its seven sizes, decoded from the embedded PNGs each
// time one is asked for instead of kept: the window system copies the icon
// once (X11's _NET_WM_ICON), and seven kept sizes would hold 350 KB for
// nothing while the program runs.
class ProgramIconEngine : public QIconEngine {
public:
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override;
    QString key() const override;
};
