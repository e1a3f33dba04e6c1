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

// The three looks of the button named begin, next, finish or close.
ButtonPictures LoadButtonPictures(const QString& name);

QImage ProgramIcon(int size);
