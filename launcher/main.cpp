/*
 * Shows the launcher window and runs Qt's event loop, whose result becomes the exit code.
 */
#include <QApplication>

#include "unitlauncher.h"
#include "toolkitgerman.h"
#include "vcl.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    installToolkitGerman(&app);
    SetApplicationTitle(QStringLiteral("Kalvo-VANT Launcher"));
    TForm1 form;
    form.show();
    return app.exec();
}
