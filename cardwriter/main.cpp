/*
 * Sets up style, style sheet and translations before the window is built, because its texts are
 * set during construction, and then runs the event loop.
 */
#include "mainwindow.h"
#include "toolkitgerman.h"

#include <QApplication>
#include <QFile>
#include <QLocale>
#include <QStyleFactory>
#include <QTime>
#include <QTranslator>
#include <cstdlib>

int main(int argc, char *argv[])
{
    Q_INIT_RESOURCE(cardwriter);
    QApplication app(argc, argv);
    installToolkitGerman(&app);
    std::srand(uint(QTime::currentTime().msecsSinceStartOfDay()));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("fusion")));

    QFile css(QStringLiteral(":/styles/css"));
    if (!css.open(QIODevice::ReadOnly))
        return 1;
    app.setStyleSheet(QString::fromUtf8(css.readAll().constData()));

    // German is built in; a translation for the system's locale may lie in the working folder.
    QTranslator translator;
    // For the locale "en_US" the name is "cardwriter_en_US". The application does not own the
    // translator, which therefore has to live until exec returns.
    if (translator.load(QStringLiteral("cardwriter_") + QLocale::system().name()))
        app.installTranslator(&translator);

    MainWindow window;
    window.show();
    return app.exec();
}
