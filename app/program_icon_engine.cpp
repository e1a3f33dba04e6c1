/*
 * Draws the program icon at whatever size is asked for, by picking one of the embedded sizes,
 * decoding it through ProgramIcon and scaling the result. Both drawing paths choose through
 * FittingSize, and nothing is kept between calls, so a clone is simply a new engine.
 */
#include "program_icon_engine.h"

#include <QPainter>
#include <QPixmap>

#include <iterator>

#include "skin_pictures.h"

namespace {

// Must stay ascending, as FittingSize takes the first match; each size needs its own embedded PNG.
const int Sizes[] = {16, 24, 32, 48, 64, 128, 256};

// The smallest size at least as large as asked, or the largest.
int FittingSize(const QSize& wanted)
{
    // The longer edge decides: 40x20 gives 48, and 300x300 falls through to 256.
    const int edge = qMax(wanted.width(), wanted.height());
    for (int size : Sizes)
        if (size >= edge)
            return size;
    return Sizes[std::size(Sizes) - 1];
}

} // namespace

void ProgramIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State)
{
    painter->drawImage(rect, ProgramIcon(FittingSize(rect.size())));
}

QPixmap ProgramIconEngine::pixmap(const QSize& size, QIcon::Mode, QIcon::State)
{
    QImage icon = ProgramIcon(FittingSize(size));
    // A request that is not square yields a smaller square: 40x20 takes the 48 picture and returns
    // 20x20.
    if (icon.size() != size)
        icon = icon.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return QPixmap::fromImage(std::move(icon));
}

QList<QSize> ProgramIconEngine::availableSizes(QIcon::Mode, QIcon::State)
{
    QList<QSize> sizes;
    for (int size : Sizes)
        sizes.append(QSize(size, size));
    return sizes;
}

QIconEngine* ProgramIconEngine::clone() const
{
    return new ProgramIconEngine;
}

QString ProgramIconEngine::key() const
{
    return QStringLiteral("velmoran");
}
