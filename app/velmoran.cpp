#include <QIcon>

#include "TApplication.h"
#include "main.h"
#include "skin_pictures.h"

int main(int argc, char* argv[])
{
    TApplication application(argc, argv);
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(QPixmap::fromImage(ProgramIcon(size)));
    application.setWindowIcon(icon);

    TForm1 Form1;
    Form1.show();
    return application.exec();
}
