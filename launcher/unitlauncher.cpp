/*
 * Builds a fixed-size window whose picture tiles and panel start other programs or open a web
 * page. The constructor creates the controls, connects the clicks and runs the privilege check
 * last; a failed check only shows a message and the launcher stays usable. Each program slot
 * builds a full path from Dir and hands it to StartProgram, which also passes Dir as the working
 * directory. The web page slot calls ShellOpen directly. Both ways treat a result of 32 or less as
 * a failure and tell the user.
 */
#include "unitlauncher.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFont>
#include <QPalette>

#include "shellopen.h"
#include "tools.h"
#include "vcl.h"

namespace {
const QColor kGold(255, 204, 51);
const QString kWebPageAddress = QStringLiteral("https://forum.kalvo-mcu.example/");
}

// CustomizeWindowHint turns off the default title bar buttons, so just those named here remain and
// there is no minimise or maximise button. Dir is read from the running application, so a
// QApplication must exist before the form is made.
TForm1::TForm1(QWidget *parent, PrivilegeCheck privileged)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint),
      Dir(QCoreApplication::applicationDirPath() + QLatin1Char('/')),
      WebPageAddress(kWebPageAddress)
{
    // Makes the embedded pictures available even when this code is linked from a static library;
    // it must come before the first :/launcher/ path is loaded.
    Q_INIT_RESOURCE(launcher);
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Kalvo - VANT - Launcher"));
    setFixedSize(794, 510);
    SetFormLook(this);

    Image1 = tile("Image1", 326, 168, QStringLiteral(":/launcher/logic.svg"));
    // Not made with tile(): it has its own size, keeps the normal cursor, and its OnClick is not
    // connected below.
    Image2 = new TImage(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(8, 8, 500, 89);
    Image2->LoadPicture(QStringLiteral(":/launcher/banner.svg"));
    Image3 = tile("Image3", 23, 168, QStringLiteral(":/launcher/sdcard.svg"));
    Image4 = tile("Image4", 174, 168, QStringLiteral(":/launcher/module.svg"));
    Image5 = tile("Image5", 628, 168, QStringLiteral(":/launcher/forum.svg"));
    Image6 = tile("Image6", 477, 168, QStringLiteral(":/launcher/pages.svg"));

    Label1 = label("Label1", 56, 400,
                   QStringLiteral("H I N W E I S: Bitte den Launcher mit Admin-Rechten starten. Sonst kann es zu "
                                  "Problemen mit den Programmen kommen!"),
                   Qt::white, 0, true);
    Label2 = label("Label2", 513, 10, QStringLiteral("Kalvo - VANT"), kGold, 40, true);
    Label3 = label("Label3", 701, 54, QStringLiteral("V 2.01"), kGold, 27, true);
    Label4 = caption("Label4", 334, 123,
                     QStringLiteral("Erstellen einer Logik und Übertragung dieser auf die Kalvo-MCU."));
    Label5 = label("Label5", 72, 108, QStringLiteral("1."), Qt::white, 40, true);
    Label6 = caption("Label6", 31, 122, QStringLiteral("Firmware auf eine SD-Karte spielen."));
    Label7 = label("Label7", 224, 108, QStringLiteral("2."), Qt::white, 40, true);
    Label8 = caption("Label8", 182, 123,
                     QStringLiteral("Bus-Module (Bootloader) aufspielen und am System anmelden."));
    Label9 = label("Label9", 384, 108, QStringLiteral("3."), Qt::white, 40, true);
    Label10 = label("Label10", 528, 108, QStringLiteral("4."), Qt::white, 40, true);
    Label11 = caption("Label11", 485, 124,
                      QStringLiteral("Grafische Bedien- oberfläche erstellen und auf die Kalvo-MCU übertragen."));
    Label12 = caption("Label12", 636, 125,
                      QStringLiteral("Für Fragen und Anregungen steht das Kalvo-Forum bereit."));
    Label13 = label("Label13", 35, 432,
                    QStringLiteral("I N F O R M A T I O N: Neues Tool verfügbar! Kalvo - VANT - Control um über "
                                   "eurem Rechner die Designer obefläche in einem Windows"),
                    Qt::white, 0, true);
    Label14 = label("Label14", 151, 451,
                    QStringLiteral("Programm zu öffnen! Das ist noch eine führe alpha Version!"), Qt::white, 0,
                    true);

    PanelControl = new TPanel(this);
    PanelControl->setObjectName(QStringLiteral("PanelControl"));
    PanelControl->setGeometry(568, 472, 218, 30);
    PanelControl->setCursor(Qt::PointingHandCursor);
    PanelControl->setText(QStringLiteral("Kalvo - VANT - CONTROL Öffnen"));
    // The red background shows because TPanel turns on autoFillBackground in its constructor.
    QPalette red = PanelControl->palette();
    red.setColor(QPalette::Window, Qt::red);
    red.setColor(QPalette::WindowText, Qt::white);
    PanelControl->setPalette(red);
    QFont bold = font();
    bold.setBold(true);
    PanelControl->setFont(bold);
    connect(PanelControl, &TPanel::OnClick, this, &TForm1::PanelControlClick);

    // A frame two pixels high serves as a white dividing line across the window. Without
    // autoFillBackground it would not paint its Window colour and the line would be invisible.
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(0, 420, 800, 2);
    Panel1->setFrameShape(QFrame::NoFrame);
    QPalette white = Panel1->palette();
    white.setColor(QPalette::Window, Qt::white);
    Panel1->setPalette(white);
    Panel1->setAutoFillBackground(true);

    connect(Image1, &TImage::OnClick, this, &TForm1::Image1Click);
    connect(Image3, &TImage::OnClick, this, &TForm1::Image3Click);
    connect(Image4, &TImage::OnClick, this, &TForm1::Image4Click);
    connect(Image5, &TImage::OnClick, this, &TForm1::Image5Click);
    connect(Image6, &TImage::OnClick, this, &TForm1::Image6Click);

    // A null pointer, the default, selects IsPrivilegedUser; a caller can pass another function to
    // decide the answer itself.
    FormCreate(privileged ? privileged : static_cast<PrivilegeCheck>(&IsPrivilegedUser));
}

TImage *TForm1::tile(const char *name, int left, int top, const QString &picture)
{
    auto *image = new TImage(this);
    image->setObjectName(QLatin1String(name));
    // The size must be set before LoadPicture, which renders an SVG to fit the control's current
    // size.
    image->setGeometry(left, top, 145, 145);
    image->setCursor(Qt::PointingHandCursor);
    image->LoadPicture(picture);
    return image;
}

QLabel *TForm1::label(const char *name, int left, int top, const QString &text, const QColor &colour,
                      int pixelSize, bool bold)
{
    auto *l = new QLabel(text, this);
    l->setObjectName(QLatin1String(name));
    QFont f = font();
    // A pixel size of 0, the default, keeps the size of the window's font.
    if (pixelSize > 0)
        f.setPixelSize(pixelSize);
    f.setBold(bold);
    l->setFont(f);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, colour);
    l->setPalette(pal);
    l->move(left, top);
    // Comes after setFont, so that the box fits the text in its final size and weight.
    l->adjustSize();
    return l;
}

// The task captions under the tiles: 50 pixels high, centred and wrapped.
QLabel *TForm1::caption(const char *name, int left, int width, const QString &text)
{
    QLabel *l = label(name, left, 319, text, Qt::white);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Replaces the one-line size that label() gave the box. The tiles end at 168 + 145 = 313, so
    // the captions start 6 pixels below them; wrapped text higher than 50 pixels is cut off.
    l->setGeometry(left, 319, width, 50);
    return l;
}

void TForm1::FormCreate(PrivilegeCheck privileged)
{
    if (!privileged())
        ShowMessage(QStringLiteral("Bitte die Software als Administartor starten um Fehlern vorzubeugen!"));
}

void TForm1::StartProgram(const QString &programFile, const QString &parameters)
{
    const int result = ShellOpen(programFile, parameters, Dir);
    qDebug() << "start" << programFile << parameters << "result" << result;
    // Follows the convention of the Windows ShellExecute call: 32 still counts as an error and
    // shows the message, 33 does not.
    if (result <= 32)
        ShowMessage(QStringLiteral("Fehler beim starten!"));
}

void TForm1::Image3Click()
{
    // The quotes mark the image path as one argument even when Dir contains spaces; the program
    // path is passed without them.
    StartProgram(Dir + QStringLiteral("Kalvo-VANT-CardWriter"),
                 QLatin1Char('"') + Dir + QStringLiteral("firmware/firmware.zimg") + QLatin1Char('"'));
}

void TForm1::Image4Click()
{
    StartProgram(Dir + QStringLiteral("Kalvo-VANT-Updater"), QStringLiteral("-launcher"));
}

void TForm1::Image1Click()
{
    StartProgram(Dir + QStringLiteral("Kalvo-VANT-Creator"), QStringLiteral("-launcher"));
}

void TForm1::Image6Click()
{
    StartProgram(Dir + QStringLiteral("Kalvo-VANT-Designer"), QStringLiteral("-launcher"));
}

void TForm1::PanelControlClick()
{
    StartProgram(Dir + QStringLiteral("Kalvo-VANT-Control"), QString());
}

void TForm1::Image5Click()
{
    if (ShellOpen(WebPageAddress, QString(), QString()) <= 32)
        ShowMessage(QStringLiteral("Fehler beim starten!"));
}
