#pragma once

#include <QImage>
#include <QString>

// The pictures carried inside the program.
QImage SkinPicture();

struct ButtonPictures {
    QImage normal;
    QImage hover;
    QImage pressed;
};

enum class ButtonLook { Normal, Hover, Pressed };

// One look, or all three, of the button named begin, next, finish or close.
QImage LoadButtonPicture(const QString& name, ButtonLook look);
ButtonPictures LoadButtonPictures(const QString& name);

QImage ProgramIcon(int size);
