#include <QApplication>

#include "unitlauncher.h"
#include "vcl.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    SetApplicationTitle(QStringLiteral("Kalvo-VANT Launcher"));
    TForm1 form;
    form.show();
    return app.exec();
}
