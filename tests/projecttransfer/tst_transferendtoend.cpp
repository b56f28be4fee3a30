/*
 * Takes one project through the whole transfer in a single process and then into a second one. The
 * designer window builds and sends it; the send action does not return until its dialog is closed,
 * so the download runs inside the handler given to ModalHelper beforehand. The handler only
 * gathers what it sees in served, downloaded and rows, and the checks follow once the action has
 * returned. The downloaded package is compared byte for byte, opened and read, and last handed to
 * the probe program, whose printed lines are checked.
 */
#include "dialogselectproject.h"
#include "dialogsendprojecttocontrol.h"
#include "mainwindow.h"
#include "modalhelper.h"
#include "udppeer.h"

#include "designerapp.h"
#include "frameupdater.h"
#include "item.h"
#include "kvofat.h"
#include "page.h"
#include "picturefolders.h"

#include <QDomDocument>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

// The designer's transfer command serving its project, and the viewer's
// dialog downloading it into its projects folder.
class TestTransferEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void designerToViewer();

private:
    TransferPortLock m_portLock;
};

void TestTransferEndToEnd::initTestCase()
{
    initDesignerResources();
}

void TestTransferEndToEnd::designerToViewer()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString designerDir = dir.path() + "/designer";
    const QString viewerDir = dir.path() + "/viewer";
    QVERIFY(QDir().mkpath(designerDir));
    // The picture is saved and later read through iconsProject, so the folder has to be set first;
    // the setting is taken back after its last use.
    PictureFolders::setProgramDir(designerDir);

    // A project of two pages with a picture large enough for several chunks.
    MainWindow designer(true);
    designer.ready = true;
    designer.pagex = 800;
    designer.pagey = 480;
    designer.projectName = "Haus";
    // Pixels that vary in all three channels compress badly, which keeps the PNG, and with it the
    // package, above the two chunks demanded further down.
    QImage noise(120, 120, QImage::Format_RGB32);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, qRgb((x * 37 + y * 11) & 255, (x * y) & 255, (x ^ y) & 255));
    QVERIFY(noise.save(PictureFolders::iconsProject() + "/lamp.png", "PNG"));
    designer.on_menuPageAdd_triggered();
    designer.on_menuPageAdd_triggered();
    designer.pages[0]->setName(QString::fromUtf8("Küche"));
    designer.on_pushButtonAddStateButton_clicked();
    Item *button = designer.pages[0]->items()[0];
    button->frame()->image_active.file = "lamp.png";
    button->frame()->port = "ITM_IN3_OUT0";

    QByteArray served;
    QString downloaded;
    QStringList rows;
    ModalHelper modal;
    modal.handle([&](QWidget *sendDialog) {
        // While the designer serves, the viewer downloads.
        QFile temp(designerDir + "/temp.~tmp");
        if (temp.open(QIODevice::ReadOnly))
            served = temp.readAll();
        DialogSelectProject viewer(nullptr, viewerDir);
        viewer.findChild<QLineEdit *>("lineEditHost")->setText("127.0.0.1");
        viewer.findChild<QLineEdit *>("lineEditPort")->setText("64402");
        viewer.findChild<QPushButton *>("pushButtonDownload")->click();
        auto *list = viewer.findChild<QListWidget *>("listWidget");
        // Server and client share this thread: the waiting runs the event loop in which both
        // handle their datagrams.
        QTRY_COMPARE_WITH_TIMEOUT(list->count(), 1, 10000);
        rows << list->item(0)->text();
        list->setCurrentRow(0);
        downloaded = viewer.selectedFile();
        // Ends the dialog, and with it the designer's action that waits for it.
        sendDialog->close();
    });
    // Both ends use fixed ports, so both must be free before the action opens the dialog.
    QVERIFY(waitForFreePort(DialogSendProjectToControl::serverPort));
    QVERIFY(waitForFreePort(DialogSelectProject::clientPort));
    designer.on_actionAn_Control_bertragen_triggered();

    QCOMPARE(modal.count(), 1);
    QCOMPARE(modal.last().className, QString("DialogSendProjectToControl"));
    QVERIFY(!QFile::exists(designerDir + "/temp.~tmp"));
    QVERIFY(served.size() > 2 * DialogSendProjectToControl::chunkSize);
    QCOMPARE(rows, QStringList({"Haus.kvod"}));
    QCOMPARE(downloaded, viewerDir + "/projects/Haus.kvod");

    QFile file(downloaded);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), served);
    file.close();
    // The download opens as the designer's package.
    KVOFat fat(nullptr);
    QVERIFY(fat.open(downloaded, false));
    QCOMPARE(fat.header("Version"), QString("2.01c"));
    QStringList entries;
    fat.listEntries(&entries);
    QCOMPARE(entries, QStringList({"project", "icons/lamp.png"}));
    QDomDocument doc;
    // The entry is decoded as Latin-1 before it is parsed; the ü in the page name below shows
    // whether letters outside ASCII survive.
    QVERIFY(doc.setContent(QString::fromLatin1(fat.read("project"))));
    QCOMPARE(doc.documentElement().elementsByTagName("page").count(), 2);
    QCOMPARE(doc.documentElement().elementsByTagName("page").at(0).firstChildElement("name").text(),
             QString::fromUtf8("Küche"));
    QFile lamp(PictureFolders::iconsProject() + "/lamp.png");
    QVERIFY(lamp.open(QIODevice::ReadOnly));
    QCOMPARE(fat.read("icons/lamp.png"), lamp.readAll());
    PictureFolders::setProgramDir(QString());

    // The viewer opens it: both pages, the first shown, the button with its picture.
    QProcess probe;
    probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    probe.start(VIEWER_OPEN_PROBE, {downloaded, viewerDir});
    QVERIFY(probe.waitForFinished(30000));
    // 1 would mean that the package did not open, 2 that arguments were lacking.
    QCOMPARE(probe.exitCode(), 0);
    const QStringList lines = QString::fromUtf8(probe.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // One line for the window and one for each of the two pages. The second page's name is not
    // fixed here, only that it is hidden.
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.at(0), QString("opened 1 size 800x480"));
    QCOMPARE(lines.at(1), QString::fromUtf8("page Küche shown [ITM_IN3_OUT0 picture]"));
    QVERIFY2(lines.at(2).endsWith(" hidden"), qPrintable(lines.at(2)));
    QVERIFY(QFile::exists(viewerDir + "/icons/project/lamp.png"));
}

QTEST_MAIN(TestTransferEndToEnd)
#include "tst_transferendtoend.moc"
