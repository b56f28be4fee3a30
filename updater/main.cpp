#include <QApplication>

#include "unitvantupdate.h"
#include "toolkitgerman.h"
#include "vcl.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    installToolkitGerman(&app);
    SetApplicationTitle(QStringLiteral("Kalvo-VANT-Updater"));
    // The whole flashing work runs while the start form is created; the start
    // form itself is only seen when that failed.
    TForm2 form;
    if (ApplicationTerminated())
        return 0;
    form.show();
    return app.exec();
}
