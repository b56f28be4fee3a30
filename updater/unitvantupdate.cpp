/*
 * Starts the flasher from the constructor and ends the program when the flasher is closed.
 * OpenFlasher makes the window through the factory, loads the list and blocks in exec, so the
 * caller must check for termination once the form is constructed.
 */
#include "unitvantupdate.h"

#include <QCloseEvent>
#include <QCoreApplication>

#include "commportdriver.h"
#include "unit_atmel_beschreiben.h"
#include "vcl.h"

TForm2::TForm2(QWidget *parent, FlasherFactory makeFlasher)
    : QWidget(parent, Qt::Tool), m_makeFlasher(std::move(makeFlasher))
{
    // Without a given factory the real flasher is made, with the system's ports and the program's
    // own folder.
    if (!m_makeFlasher) {
        m_makeFlasher = [](QWidget *owner) {
            return new TForm3(owner, TCommPortDriver::SystemPorts(),
                              QCoreApplication::applicationDirPath() + QLatin1Char('/'));
        };
    }
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("HAHA!!"));
    setFixedSize(122, 44);
    Button1 = new QPushButton(QStringLiteral("Start"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(24, 10, 75, 25);
    connect(Button1, &QPushButton::clicked, this, &TForm2::Button1Click);

    FormCreate();
}

void TForm2::FormCreate()
{
    Button1Click();
}

void TForm2::Button1Click()
{
    HandleExceptions([this] { OpenFlasher(); });
}

void TForm2::OpenFlasher()
{
    TForm3 *flasher = m_makeFlasher(this);
    // Loaded before hide(): if this throws, the start form can still be shown and its button tries
    // again.
    flasher->LoadFirmwareList(QStringLiteral("update.txt"));
    hide();
    flasher->exec();
    close();
    ApplicationTerminate();
}

void TForm2::closeEvent(QCloseEvent *event)
{
    // The start form is the main form: closing it ends the program.
    event->accept();
    ApplicationTerminate();
}
