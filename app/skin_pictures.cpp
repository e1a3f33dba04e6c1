/*
 * Reads pictures from the resources built into the program and decodes them: BMP for the skin,
 * JPEG for the buttons, PNG for the icon. Every load goes through ReadResource, which throws when
 * the path does not exist, so a wrong name or size ends in an exception. Each call decodes afresh.
 */
#include "skin_pictures.h"

#include <QFile>

#include <stdexcept>

#include "jpeg_picture.h"

namespace {

QByteArray ReadResource(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("missing resource " + path.toStdString());
    return file.readAll();
}

} // namespace

QImage SkinPicture()
{
    QImage skin;
    if (!skin.loadFromData(ReadResource(QStringLiteral(":/skin/skin.bmp")), "BMP"))
        throw std::runtime_error("the skin picture cannot be read");
    return skin;
}

QImage LoadButtonPicture(const QString& name, ButtonLook look)
{
    // Indexed by ButtonLook's value, so the order must match the enum: begin with Hover reads
    // :/buttons/begin_hover.jpg.
    const char* const looks[] = {"normal", "hover", "pressed"};
    return DecodeJpeg(ReadResource(
        QStringLiteral(":/buttons/%1_%2.jpg").arg(name, QLatin1String(looks[int(look)]))));
}

ButtonPictures LoadButtonPictures(const QString& name)
{
    return {LoadButtonPicture(name, ButtonLook::Normal), LoadButtonPicture(name, ButtonLook::Hover),
            LoadButtonPicture(name, ButtonLook::Pressed)};
}

QImage ProgramIcon(int size)
{
    QImage icon;
    icon.loadFromData(ReadResource(QStringLiteral(":/icon/velmoran-%1.png").arg(size)), "PNG");
    return icon;
}
