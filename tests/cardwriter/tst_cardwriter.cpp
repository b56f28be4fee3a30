/*
 * Drives the card writer's main window against disks that exist as plain files in a fixture tree,
 * then compares boxes, labels, buttons and card bytes with what is expected. A typical run builds
 * a disk and an image, opens the window on them, scripts the answers to modal boxes, and invokes
 * the start slot, which returns when the write has ended. What the user does in the middle of a
 * write is played by the script's tick function, which runs inside the writer's own event
 * processing. Other tests leave the window out and feed the head skipper, the unpacker and the
 * chunk writer directly. The fill byte of the disk ties them together: whatever still holds it was
 * not written.
 */
#include "diskfixture.h"
#include "filedialogchoice.h"
#include "imagehead.h"
#include "imagewrite.h"
#include "payloadreader.h"
#include "mainwindow.h"
#include "modalscript.h"

#include <QFileDialog>
#include <QMimeData>
#include <QtTest>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// Puts another length into the four bytes that qCompress places before its zlib stream, highest
// byte first, and leaves the stream alone. The shifts are 24, 16, 8 and 0, so 1000 (0x3E8) becomes
// 00 00 03 E8. The array must hold at least four bytes; it is taken by value, so the caller's copy
// stays as it was.
QByteArray withLength(QByteArray packed, quint32 length)
{
    for (int i = 0; i < 4; ++i)
        packed[i] = char(length >> (24 - 8 * i));
    return packed;
}

// 2 MiB are 4096 sectors of 512 bytes. The size texts in the refusal tests rest on this number:
// one byte more needs 4097 sectors.
const qint64 DiskBytes = 2 * 1024 * 1024;
// Must differ from zero, because the writer pads the last sector with zeros and the tests have to
// tell that padding from bytes that were left alone.
const char Fill = '\xEE';

// One fixture disk "sdb" of DiskBytes bytes, filled with Fill, and the window on it.
struct Rig
{
    // Declared before the window so that it is destroyed after it: members go in reverse order,
    // and the window works on the files of this fixture.
    DiskFixture fx;
    std::unique_ptr<MainWindow> window;

    // The sector count is derived from the byte size, so 2 MiB give 4096 sectors. Without a disk
    // the fixture is still there to hold image files.
    explicit Rig(bool withDisk = true, qint64 diskBytes = DiskBytes)
    {
        if (withDisk)
            fx.addDisk("sdb", DiskFixture::Usb, true, quint64(diskBytes) / 512, diskBytes, Fill);
    }
    MainWindow &open(const QStringList &args = {})
    {
        // Puts a program name first, as in a real argument list, so the image path is the second
        // entry. A second call destroys the earlier window, and a reference returned before must
        // not be used after it.
        window.reset(new MainWindow(fx.disk(), QStringList{"Kalvo-VANT-CardWriter"} + args));
        return *window;
    }
    MainWindow &openWith(const QByteArray &payload)
    {
        // The payload is given unpacked; it is packed on its way into the file. Tests that need a
        // damaged or mislabelled stream build the bytes themselves and use open() instead.
        return open({fx.writeImage("firmware/firmware.zimg", DiskFixture::standardHead(), payload)});
    }
    // Runs the write as the start button does; it returns when the run has ended.
    void write() { QMetaObject::invokeMethod(window.get(), "on_bttnWrite_clicked"); }
    // Reads the disk's file afresh on each call, so it can be asked in the middle of a write as
    // well as after it.
    QByteArray card() const { return fx.readNode("sdb"); }
    // Compares with DiskBytes bytes of Fill, so it holds only for a rig of the default size. Tests
    // with a larger card compare card() with their own length.
    bool cardUntouched() const { return card() == QByteArray(int(DiskBytes), Fill); }
};

} // namespace

// Qt Test calls the private slots in the order of their declaration. A slot whose name ends in
// _data fills the table for the slot without that ending, which then runs once for each row. The
// tests share no member, so each builds its own fixture and none depends on what another left
// behind.
class TestCardWriter : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void startWithoutArgument();
    void startWithImageAndNoCard();
    void relativeArgumentBecomesAbsolute();
    void headReader_data();
    void headReader();
    void headReaderKeepsOtherLabels();
    void fileDialog();
    void drops_data();
    void drops();
    void exitWhileIdle();
    void fullWrite();
    void confirmationDeclined();
    void refusals_data();
    void refusals();
    void imageOnTheCard();
    void payloadAfterHead_data();
    void payloadAfterHead();
    void payloadAsQUncompress_data();
    void payloadAsQUncompress();
    void damagedLateWritesNothing_data();
    void damagedLateWritesNothing();
    void unpackerHoldsBackTheBrokenChunk_data();
    void unpackerHoldsBackTheBrokenChunk();
    void longerThanStatedAndThanTheCard();
    void imageChanged_data();
    void imageChanged();
    void chunks_data();
    void chunks();
    void unpackerHandsOutOnlyTheChecked_data();
    void unpackerHandsOutOnlyTheChecked();
    void cancelBetweenChunks_data();
    void cancelBetweenChunks();
    void exitDuringWrite_data();
    void exitDuringWrite();
    void browseDuringWrite();
    void writeErrorMidway();
    void loopDevice_data();
    void loopDevice();
};

void TestCardWriter::initTestCase()
{
    // Resources that are linked in from a static library are not registered by themselves, so this
    // has to run before the first window is built. The macro must stand outside any namespace,
    // which a member function of a global class satisfies.
    Q_INIT_RESOURCE(cardwriter);
}

void TestCardWriter::startWithoutArgument()
{
    Rig rig;
    MainWindow &w = rig.open();
    QCOMPARE(w.windowTitle(), QString("Kalvo     SD-CardWriter"));
    // Equal minimum and maximum make the window's size fixed.
    QCOMPARE(w.minimumSize(), QSize(556, 417));
    QCOMPARE(w.maximumSize(), QSize(556, 417));
    QVERIFY(w.leFile->text().isEmpty());
    QVERIFY(w.leFile->isReadOnly());
    QCOMPARE(w.labelImageName->text(), QString("???"));
    QCOMPARE(w.labelVersion->text(), QString("???"));
    QCOMPARE(w.labelCopyright->text(), QString("???"));
    QCOMPARE(w.cboxDevice->count(), 1);
    QCOMPARE(w.cboxDevice->currentText(), "[" + rig.fx.node("sdb") + "]");
    // The visible text is the node's path, but the item's data carries the device number, which
    // identifies the disk.
    QCOMPARE(w.cboxDevice->currentData().toULongLong(), rig.fx.device("sdb"));
    // A card alone is not enough for a start: with an empty path the button stays off.
    QVERIFY(!w.bttnWrite->isEnabled());
    QVERIFY(!w.bttnCancel->isEnabled());
    QCOMPARE(w.status(), MainWindow::Status::Idle);
}

void TestCardWriter::startWithImageAndNoCard()
{
    // The counterpart of the test above: the image is there and its head is read, but without a
    // card the start button stays off too.
    Rig rig(false);
    MainWindow &w = rig.openWith("payload");
    QCOMPARE(w.labelImageName->text(), QString("Kalvo-MCU"));
    QCOMPARE(w.labelVersion->text(), QString("2.01"));
    QCOMPARE(w.labelCopyright->text(), QString("Kalvo"));
    QCOMPARE(w.cboxDevice->count(), 0);
    QVERIFY(!w.bttnWrite->isEnabled());
}

void TestCardWriter::relativeArgumentBecomesAbsolute()
{
    Rig rig;
    const QString image = rig.fx.writeImage("firmware/firmware.zimg", DiskFixture::standardHead(), "x");
    const QString before = QDir::currentPath();
    // The current directory belongs to the whole process. It is set back right after the window
    // has been built and before the first comparison, because a failing QCOMPARE returns from the
    // function and would leave the later tests in the fixture's directory.
    QVERIFY(QDir::setCurrent(rig.fx.root()));
    // Relative, and with a detour through "..", so the expected text shows that the path is both
    // made absolute and cleaned up.
    MainWindow &w = rig.open({"firmware/../firmware/firmware.zimg"});
    QDir::setCurrent(before);
    QCOMPARE(w.leFile->text(), image);
    QCOMPARE(w.labelImageName->text(), QString("Kalvo-MCU"));
    QVERIFY(w.bttnWrite->isEnabled());

    // A path that names nothing stands as it is, without a message.
    ModalScript boxes;
    // The box script exists before the window is built, so a message from the constructor would be
    // recorded. This call also destroys the window behind w.
    MainWindow &missing = rig.open({rig.fx.root() + "/nothing.zimg"});
    QCOMPARE(missing.leFile->text(), rig.fx.root() + "/nothing.zimg");
    QCOMPARE(missing.labelImageName->text(), QString("???"));
    QCOMPARE(boxes.titles(), QStringList{});
}

void TestCardWriter::headReader_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("startEnabled");

    const QString wrong = "Falsches Format. Kein Kalvo-Image!";
    QTest::newRow("complete") << QByteArray("SOH\nNAME: Kalvo OS\nVERSION: 2.01\nCOPYRIGHT: (c) Kalvo\nEOH\nxyz")
                              << QStringList{"Kalvo OS", "2.01", "(c) Kalvo"} << "" << true;
    QTest::newRow("crlf and blanks") << QByteArray("  SOH \r\nNAME:  A \r\nEOH\r\n")
                                     << QStringList{"A", "???", "???"} << "" << true;
    QTest::newRow("lower case") << QByteArray("soh\nNAME: A\nEOH\n") << QStringList{"???", "???", "???"} << wrong << false;
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBFSOH\nNAME: A\nEOH\n")
                                     << QStringList{"???", "???", "???"} << wrong << false;
    QTest::newRow("empty file") << QByteArray() << QStringList{"???", "???", "???"} << wrong << false;
    // The value ends at the second colon and is then trimmed: "  a b :c:d" gives "a b".
    QTest::newRow("second colon") << QByteArray("SOH\nNAME:  a b :c:d\nEOH\n") << QStringList{"a b", "???", "???"} << ""
                                  << true;
    QTest::newRow("empty value") << QByteArray("SOH\nNAME:\nEOH\n") << QStringList{"", "???", "???"} << "" << true;
    QTest::newRow("last wins") << QByteArray("SOH\nVERSION: 1\nVERSION: 2\nEOH\n") << QStringList{"???", "2", "???"}
                               << "" << true;
    QTest::newRow("lines without colon") << QByteArray("SOH\n\nsome words\nEOH\n") << QStringList{"???", "???", "???"}
                                         << "" << true;
    // The unknown tag stops the reading: NAME before it has been taken over, VERSION after it has
    // not. The message quotes the line as it stands in the file, with its leading blank and its
    // line end.
    QTest::newRow("unknown tag") << QByteArray("SOH\nNAME: n\n DATE : 2020\r\nVERSION: 3\nEOH\n")
                                 << QStringList{"n", "???", "???"} << "Unknown Tag:  DATE :  2020\r\n" << false;
    // Labels are filled while the lines are read, so NAME shows although the head turns out to be
    // open at the end. No message comes, but the start button stays off.
    QTest::newRow("no end of head") << QByteArray("SOH\nNAME: n\n") << QStringList{"n", "???", "???"} << "" << false;
    QTest::newRow("eoh in lower case") << QByteArray("SOH\neoh\n") << QStringList{"???", "???", "???"} << "" << false;
}

void TestCardWriter::headReader()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, labels);
    QFETCH(QString, box);
    QFETCH(bool, startEnabled);
    Rig rig;
    MainWindow &w = rig.open();
    // Created after the window, so it records only what the reader itself opens.
    ModalScript boxes;
    const QString path = rig.fx.writeFile("image.zimg", content);
    w.readImageHeader(path);
    // QCOMPARE is a macro, and braces do not protect commas inside macro arguments. The extra
    // parentheses around the list keep it one argument; lists with a single entry do without them.
    QCOMPARE((QStringList{w.labelImageName->text(), w.labelVersion->text(), w.labelCopyright->text()}), labels);
    QCOMPARE(w.bttnWrite->isEnabled(), startEnabled);
    if (box.isEmpty()) {
        QCOMPARE(boxes.titles(), QStringList{});
    } else {
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].icon, QMessageBox::Critical);
        QCOMPARE(boxes.boxes[0].title, QString("Datei Fehler"));
        QCOMPARE(boxes.boxes[0].text, box);
    }
    // The reader leaves the file closed: the write opens it again.
    QFile probe(path);
    QVERIFY(probe.open(QIODevice::ReadOnly));
}

void TestCardWriter::headReaderKeepsOtherLabels()
{
    Rig rig;
    MainWindow &w = rig.openWith("x");
    w.readImageHeader(rig.fx.writeFile("second.zimg", "SOH\nVERSION: 9\nEOH\n"));
    QCOMPARE(w.labelImageName->text(), QString("Kalvo-MCU"));
    QCOMPARE(w.labelVersion->text(), QString("9"));
    QCOMPARE(w.labelCopyright->text(), QString("Kalvo"));
}

void TestCardWriter::fileDialog()
{
    Rig rig;
    MainWindow &w = rig.open();
    const QString image = rig.fx.writeImage("firmware/firmware.zimg", DiskFixture::standardHead(), "x");
    ModalScript script;
    QString title, filter;
    // Called by the script while the click below is still waiting in the dialog, so title and
    // filter are read from the live dialog and compared after it has closed. The captured locals
    // outlive the click, which is why references are enough.
    script.fileDialog = [&](QFileDialog *dialog) {
        title = dialog->windowTitle();
        filter = dialog->nameFilters().join(";;");
        dialog->setDirectory(rig.fx.root() + "/firmware");
        chooseFile(dialog, image);
        // accept() is protected in QFileDialog, so it is called by name through the meta-object.
        // reject() is public and can be called directly further down.
        QMetaObject::invokeMethod(dialog, "accept");
    };
    w.tbBrowse->click();
    QCOMPARE(title, QString("Image auswählen"));
    QCOMPARE(filter, QString("Image-Datei (*.zimg *.ZIMG);;*.*"));
    QCOMPARE(w.leFile->text(), image);
    QCOMPARE(w.labelImageName->text(), QString("Kalvo-MCU"));
    QVERIFY(w.bttnWrite->isEnabled());

    // Cancelled: nothing changes.
    script.fileDialog = [](QFileDialog *dialog) { dialog->reject(); };
    w.tbBrowse->click();
    QCOMPARE(w.leFile->text(), image);
}

void TestCardWriter::drops_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("text");
    // "%root" and "%first" are placeholders, since the table is filled before the row's fixture
    // exists. The test replaces them with the fixture's root and the path of the image that was
    // open before the drop.
    QTest::newRow("file url") << "file" << true << "%root/second.zimg";
    QTest::newRow("folder url") << "folder" << false << "%first";
    QTest::newRow("url of nothing") << "nothing" << false << "%first";
    // Plain text is taken over without a look at the disk, whereas a URL has to name an existing
    // file.
    QTest::newRow("plain text") << "text" << true << "no such image";
    QTest::newRow("other data") << "other" << false << "%first";
}

void TestCardWriter::drops()
{
    QFETCH(QString, kind);
    QFETCH(bool, accepted);
    QFETCH(QString, text);
    Rig rig;
    MainWindow &w = rig.openWith("x");
    const QString first = w.leFile->text();
    const QString second = rig.fx.writeImage("second.zimg", "SOH\nNAME: Other\nEOH\n", "y");

    QMimeData data;
    if (kind == "file")
        data.setUrls({QUrl::fromLocalFile(second)});
    else if (kind == "folder")
        data.setUrls({QUrl::fromLocalFile(rig.fx.root())});
    else if (kind == "nothing")
        data.setUrls({QUrl::fromLocalFile(rig.fx.root() + "/gone.zimg")});
    else if (kind == "text")
        data.setText("no such image");
    else
        data.setData("application/octet-stream", "abc");

    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.leFile, &enter);
    // Entering the field is judged by the kind of data alone: a folder or a missing file is let in
    // here and turned away only at the drop.
    QCOMPARE(enter.isAccepted(), kind != "other");
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers at once and does not take ownership, so the events and the mime data may
    // live on the stack, and the result can be read from the event on the next line.
    QApplication::sendEvent(w.leFile, &drop);
    QCOMPARE(drop.isAccepted(), accepted);
    QCOMPARE(w.leFile->text(), QString(text).replace("%root", rig.fx.root()).replace("%first", first));
    // A drop only replaces the path: the labels still describe the first image.
    QCOMPARE(w.labelImageName->text(), QString("Kalvo-MCU"));
    QVERIFY(w.bttnWrite->isEnabled());
}

void TestCardWriter::exitWhileIdle()
{
    Rig rig;
    MainWindow &w = rig.openWith("x");
    // The window has to be visible first, or the check that it is hidden after the click would
    // prove nothing.
    w.show();
    ModalScript boxes;
    w.bttnExit->click();
    QVERIFY(!w.isVisible());
    QCOMPARE(boxes.titles(), QStringList{});
}

void TestCardWriter::fullWrite()
{
    Rig rig;
    rig.fx.addPartition("sdb", "sdb1");
    // The volume label is set on the partition, yet the question names it next to the node of the
    // whole disk: the window looks it up through the disk's partitions.
    rig.fx.addLabel("KALVO", "sdb1");
    const QByteArray payload = DiskFixture::pattern(1000000);
    MainWindow &w = rig.openWith(payload);
    ModalScript script;
    script.answer("Achtung", QMessageBox::Yes);
    // Returns only after the final box has been closed. The script's timer answers the boxes from
    // inside their own event loops while this call waits.
    rig.write();

    QCOMPARE(script.titles(), (QStringList{"Achtung", "Fertig"}));
    QCOMPARE(script.boxes[0].icon, QMessageBox::Warning);
    QCOMPARE(script.boxes[0].text, QString("Durch diesen Vorgang gehen alle Daten auf der SD-Karte verloren!\n"
                                           "(SD-Karte: [%1] \"KALVO\")\nSollen alle Daten überschrieben werden?")
                                       .arg(rig.fx.node("sdb")));
    QCOMPARE(script.boxes[1].icon, QMessageBox::Information);
    QCOMPARE(script.boxes[1].text, QString("Image erfolgreich geschrieben."));

    // 1954 sectors: the last one holds 64 image bytes and 448 zeros; the rest of the card stays.
    const QByteArray card = rig.card();
    QCOMPARE(card.size(), int(DiskBytes));
    QVERIFY(card.left(1000000) == payload);
    QCOMPARE(card.mid(1000000, 448), QByteArray(448, '\0'));
    // 1,000,000 / 512 is 1953.125, rounded up to 1954 sectors, which end at byte 1,000,448. From
    // there on the fill byte must have survived.
    QCOMPARE(card.mid(1954 * 512), QByteArray(int(DiskBytes) - 1954 * 512, Fill));

    QCOMPARE(w.statusbar->currentMessage(), QString("FERTIG."));
    QCOMPARE(w.status(), MainWindow::Status::Idle);
    QVERIFY(w.bttnWrite->isEnabled());
    QVERIFY(!w.bttnCancel->isEnabled());
    // A reset progress bar holds its minimum minus one, which is -1 for a range that starts at 0.
    QCOMPARE(w.progressbar->value(), -1);
}

void TestCardWriter::confirmationDeclined()
{
    Rig rig;
    MainWindow &w = rig.openWith(DiskFixture::pattern(5000));
    ModalScript script;
    rig.write(); // "Achtung" gets its default answer, No
    QCOMPARE(script.titles(), QStringList{"Achtung"});
    QVERIFY(rig.cardUntouched());
    QCOMPARE(w.status(), MainWindow::Status::Idle);
    // Saying no ends the run before any work has begun, so not even the closing "FERTIG." appears.
    QVERIFY(w.statusbar->currentMessage().isEmpty());
    QVERIFY(w.bttnWrite->isEnabled());
}

void TestCardWriter::refusals_data()
{
    // The first column is a keyword from which the test builds the file. The titles list the boxes
    // in order, and text belongs to the last one. Whether "Achtung" comes first shows where a
    // check sits: path, existence and emptiness are looked at before the question, the content of
    // the file only after it.
    QTest::addColumn<QString>("image");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("statusText");

    // The only refusal here besides the failed unmount that leaves the status bar empty.
    QTest::newRow("no path") << "" << QStringList{"Datei Error"} << "Keine Datei ausgewählt." << "";
    QTest::newRow("missing file") << "missing" << QStringList{"Datei Error"} << "Die ausgewählte Datei existiert nicht."
                                  << "FERTIG.";
    QTest::newRow("folder") << "folder" << QStringList{"Datei Error"} << "Die ausgewählte Datei existiert nicht."
                            << "FERTIG.";
    QTest::newRow("empty file") << "empty" << QStringList{"Datei Error"} << "Die ausgewählte Datei enthält keine Daten."
                                << "FERTIG.";
    QTest::newRow("wrong head") << "wrong head" << QStringList{"Achtung", "Datei Fehler"}
                                << "Falsches Format. Kein Kalvo-Image!" << "FERTIG.";
    // A payload without data to write ends as a refused file does, with "FERTIG.".
    const QString nothing = "Das Image enthält keine Daten, die sich entpacken lassen.";
    QTest::newRow("damaged stream") << "damaged" << QStringList{"Achtung", "Datei Fehler"} << nothing
                                    << "FERTIG.";
    QTest::newRow("payload under 4 bytes") << "short" << QStringList{"Achtung", "Datei Fehler"} << nothing
                                           << "FERTIG.";
    QTest::newRow("no end of head") << "no eoh" << QStringList{"Achtung", "Datei Fehler"} << nothing
                                    << "FERTIG.";
    QTest::newRow("unpacks to nothing") << "empty payload" << QStringList{"Achtung", "Datei Fehler"} << nothing
                                        << "FERTIG.";
    // The image is DiskBytes + 1 = 2,097,153 bytes long. That is 4096 full sectors and one byte,
    // so 4097 are needed and 4096 are there.
    QTest::newRow("larger than the card")
        << "too large" << QStringList{"Achtung", "SD-Karten Error"}
        << "Nicht genug Speicher auf der SD-Karte: \nDateigröße: 4097 sectors \n Verfügbar auf SD-Karte: 4096 sectors \n "
           "Sector größe: 512"
        << "FERTIG.";
    // Only the length field claims this size; the stream behind it unpacks to three bytes. The
    // refusal therefore follows from the stated length and costs no memory.
    QTest::newRow("over the size limit") << "over the limit" << QStringList{"Achtung", "Datei Fehler"}
                                         << "Das Image ist zu groß: entpackt erreicht es die Grenze von 2 GiB."
                                         << "FERTIG.";
    // The mount table names a file system on the card that the kernel cannot unmount.
    QTest::newRow("file system stays mounted")
        << "mounted" << QStringList{"Achtung", "Dismount Error"}
        << "An error occurred when attempting to dismount the volume.\nError " << "";
}

// Every refusal writes nothing, leaves no result box and lets the user start again.
void TestCardWriter::refusals()
{
    QFETCH(QString, image);
    QFETCH(QStringList, titles);
    QFETCH(QString, text);
    QFETCH(QString, statusText);
    Rig rig;
    const QByteArray head = DiskFixture::standardHead();
    QString path;
    if (image == "missing")
        path = rig.fx.root() + "/missing.zimg";
    else if (image == "folder")
        path = rig.fx.root() + "/sys";
    else if (image == "empty")
        path = rig.fx.writeFile("empty.zimg", "");
    else if (image == "wrong head")
        path = rig.fx.writeImage("wrong.zimg", "soh\nEOH\n", "abc");
    else if (image == "damaged") {
        // The length field stays right and the damage sits at the very end, so the stream unpacks
        // in full before its check sum fails.
        QByteArray packed = qCompress(DiskFixture::pattern(20000));
        packed[packed.size() - 1] = char(packed[packed.size() - 1] ^ 0x55); // wrong Adler-32
        path = rig.fx.writeFile("damaged.zimg", head + packed);
    } else if (image == "short")
        path = rig.fx.writeFile("short.zimg", head + "\0\0\x10");
    else if (image == "no eoh")
        path = rig.fx.writeFile("noeoh.zimg", "SOH\nNAME: x\n" + qCompress(QByteArray("abc")));
    else if (image == "empty payload")
        path = rig.fx.writeImage("nothing.zimg", head, QByteArray());
    else if (image == "over the limit")
        path = rig.fx.writeFile("over.zimg", head + withLength(qCompress(QByteArray("abc")), 2147483623u));
    else if (image == "too large")
        path = rig.fx.writeImage("large.zimg", head, DiskFixture::pattern(int(DiskBytes) + 1));
    else if (image == "mounted") {
        // The mount names a partition, not the disk, so the window has to find the mounts of the
        // card's partitions. Since nothing is really mounted there, unmounting fails with a system
        // error.
        rig.fx.addPartition("sdb", "sdb1");
        rig.fx.addMount("sdb1", rig.fx.root() + "/media/KALVO");
        path = rig.fx.writeImage("fine.zimg", head, DiskFixture::pattern(1000));
    }
    MainWindow &w = rig.open();
    // The path goes straight into the field and no head is read, so even files that the head
    // reader would turn down reach the write. updateWriteButton() is then called by hand to bring
    // the button in line with the new path.
    w.leFile->setText(path);
    w.updateWriteButton();
    ModalScript script;
    // Rows that are refused before the question leave this answer unused.
    script.answer("Achtung", QMessageBox::Yes);
    // Invokes the slot rather than clicking the button, so it also runs for the row without a
    // path, where the button is disabled.
    rig.write();

    QCOMPARE(script.titles(), titles);
    QCOMPARE(script.boxes.last().icon, QMessageBox::Critical);
    // A system error text is the system's: only the part before it is compared.
    if (text.endsWith("Error "))
        QVERIFY2(script.boxes.last().text.startsWith(text), qPrintable(script.boxes.last().text));
    else
        QCOMPARE(script.boxes.last().text, text);
    QCOMPARE(w.statusbar->currentMessage(), statusText);
    QVERIFY(rig.cardUntouched());
    QCOMPARE(w.status(), MainWindow::Status::Idle);
    QVERIFY(!w.bttnCancel->isEnabled());
    // A refusal must not take the start button away. It depends on whether a path is there, not on
    // whether the image was any good.
    QCOMPARE(w.bttnWrite->isEnabled(), !path.isEmpty());
    // The card was given back: it can be locked again at once.
    const RawDisk disk = rig.fx.disk();
    // Uses a disk object and a handle of its own, independent of the window's, which is still
    // alive at this point. A lock that the refused run had kept would show here.
    DiskHandle volume = disk.openVolume(rig.fx.device("sdb"));
    QVERIFY(disk.lockVolume(volume));
    disk.closeHandle(volume);
}

void TestCardWriter::imageOnTheCard()
{
    Rig rig;
    rig.fx.addPartition("sdb", "sdb1");
    MainWindow &w = rig.openWith(DiskFixture::pattern(1000));
    struct stat st;
    QCOMPARE(::stat(QFile::encodeName(w.leFile->text()).constData(), &st), 0);
    // st_dev is the number of the file system that holds the image. Giving it to the partition
    // makes the image appear to lie on the card, without any mount.
    rig.fx.setDeviceNumber("sdb1", st.st_dev);
    ModalScript script;
    script.answer("Achtung", QMessageBox::Yes);
    rig.write();
    // The refusal comes before the question, so the scripted "Achtung" is never asked for.
    QCOMPARE(script.titles(), QStringList{"ERROR"});
    QCOMPARE(script.boxes[0].text, QString("Das Image darf nicht auf der SD-Karte liegen."));
    QVERIFY(rig.cardUntouched());
    QVERIFY(w.bttnWrite->isEnabled());
}

void TestCardWriter::payloadAfterHead_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("plain") << QByteArray("SOH\nEOH\n") << true;
    QTest::newRow("crlf") << QByteArray("SOH\r\nNAME: x\r\nEOH\r\n") << true;
    QTest::newRow("blanks") << QByteArray(" SOH\t\n  EOH \n") << true;
    // Only the head reader looks at tags.
    QTest::newRow("unknown tag") << QByteArray("SOH\nDATE: 2020\nEOH\n") << true;
    QTest::newRow("lower case") << QByteArray("Soh\nEOH\n") << false;
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBFSOH\nEOH\n") << false;
    // A line longer than a head line may be is one line, however far its end lies.
    QTest::newRow("eoh at the end of a long line")
        << QByteArray("SOH\n" + QByteArray(3 * MaxHeadLine, 'x') + "EOH\nEOH\n") << true;
}

// The payload starts with the byte after the line feed of "EOH", whatever ends the line.
void TestCardWriter::payloadAfterHead()
{
    QFETCH(QByteArray, head);
    QFETCH(bool, accepted);
    const QByteArray payload = DiskFixture::pattern(70000, 3);
    QBuffer file;
    // skipImageHead() leaves the file standing at the first payload byte, and unpackAll() reads on
    // from there. One byte too many or too few would shift the length field and spoil the
    // comparison.
    file.setData(head + qCompress(payload));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(skipImageHead(file), accepted);
    if (accepted)
        QVERIFY(unpackAll(file) == payload);
}

void TestCardWriter::payloadAsQUncompress_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QByteArray>("known"); // what qUncompress gives, where asking it would reserve 2 GiB
    // Two kinds of data in one stream, a pattern and a long run of one byte, 500,000 bytes in all.
    // The run packs very tightly, so a small piece of input can give a large piece of output.
    const QByteArray data = DiskFixture::pattern(300000, 7) + QByteArray(200000, 'a');
    const QByteArray packed = qCompress(data);
    QByteArray wrongSum = packed;
    wrongSum[wrongSum.size() - 1] = char(wrongSum[wrongSum.size() - 1] ^ 1);
    QByteArray flipped = packed;
    // Byte 40 lies behind the four length bytes and the two-byte zlib head, inside the packed
    // data.
    flipped[40] = char(flipped[40] ^ 0x10);

    QTest::newRow("good") << packed << QByteArray();
    QTest::newRow("one byte") << qCompress(QByteArray("x")) << QByteArray();
    QTest::newRow("empty data") << qCompress(QByteArray()) << QByteArray();
    QTest::newRow("empty payload") << QByteArray() << QByteArray();
    // The explicit size is needed because a byte array made from a plain C string ends at the
    // first zero byte.
    QTest::newRow("three bytes") << QByteArray("\0\0\0", 3) << QByteArray();
    QTest::newRow("four bytes, not zero") << QByteArray("\0\0\0\x05", 4) << QByteArray();
    QTest::newRow("stream of no data after a length") << qCompress(QByteArray("x")).left(4) << QByteArray();
    // 1000 is far below the real 500,000 bytes, and the row below goes down to 0. The field is a
    // hint for the first buffer, so neither may cut the result short.
    QTest::newRow("length too small") << withLength(packed, 1000) << QByteArray();
    QTest::newRow("length zero") << withLength(packed, 0) << QByteArray();
    QTest::newRow("length too large") << withLength(packed, 5000000) << QByteArray();
    // The one row that states its result: qUncompress would reserve the stated length before it
    // finds the three bytes.
    QTest::newRow("length just below the limit") << withLength(qCompress(QByteArray("abc")), 2147483622u)
                                                 << QByteArray("abc");
    QTest::newRow("length at the limit") << withLength(qCompress(QByteArray("abc")), 2147483623u) << QByteArray();
    QTest::newRow("length of 4 GiB") << withLength(packed, 0xFFFFFFFFu) << QByteArray();
    QTest::newRow("trailing garbage") << packed + "garbage after the end" << QByteArray();
    QTest::newRow("truncated") << packed.left(packed.size() - 10) << QByteArray();
    QTest::newRow("truncated in the trailer") << packed.left(packed.size() - 1) << QByteArray();
    QTest::newRow("wrong check sum") << wrongSum << QByteArray();
    QTest::newRow("damaged data") << flipped << QByteArray();
    QTest::newRow("raw deflate without zlib head") << withLength(packed.mid(6), quint32(data.size())) << QByteArray();
    // The literal is split because a hex escape takes in as many hex digits as follow: "\x01abc"
    // would be read as one number. The size of 13 counts the four length bytes as well.
    QTest::newRow("preset dictionary flag") << QByteArray("\0\0\0\x03\x78\xBB\0\0\0\x01" "abc", 13) << QByteArray();
}

// The streamed unpacking gives what qUncompress gives, also fed a byte at a time.
void TestCardWriter::payloadAsQUncompress()
{
    QFETCH(QByteArray, payload);
    QFETCH(QByteArray, known);
    // A null array means "ask qUncompress". This relies on isNull(), not isEmpty(), so that a row
    // could also state an empty result as known.
    const QByteArray expected = known.isNull() ? qUncompress(payload) : known;
    // With pieces of one byte, the length field, the zlib head and the check sum each arrive in
    // several reads, which the default piece size hardly ever brings about.
    for (const qint64 piece : {qint64(1), PayloadReader::DefaultPieceBytes}) {
        // A fresh buffer for each piece size, so that both passes start at the first byte.
        QBuffer file(&payload);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY2(unpackAll(file, piece) == expected, qPrintable(QString("piece %1").arg(piece)));
    }
}

namespace {

// A packed payload damaged close to its end, where the stream shows it only once the
// rest has been unpacked.
QByteArray damagedLate(QByteArray packed, const QString &how)
{
    // The last four bytes of a zlib stream are its Adler-32 sum, so the first case leaves the data
    // sound, while byte size - 20 lies 16 bytes before the sum, in the packed data. Cutting 100
    // bytes removes the sum and the 96 bytes before it. Any other text in how falls into the last
    // case, and the array must be longer than 100 bytes.
    if (how == "wrong check sum")
        packed[packed.size() - 1] = char(packed[packed.size() - 1] ^ 1);
    else if (how == "byte flipped near the end")
        packed[packed.size() - 20] = char(packed[packed.size() - 20] ^ 0x10);
    else
        packed.chop(100);
    return packed;
}

// Adds both the column and its rows, so it must be called from a _data slot, where Qt Test has a
// table open. The row's name is also the value that damagedLate() compares with.
void addLateDamages()
{
    QTest::addColumn<QString>("damage");
    for (const char *how : {"wrong check sum", "byte flipped near the end", "cut short"})
        QTest::newRow(how) << QString(how);
}

} // namespace

void TestCardWriter::damagedLateWritesNothing_data()
{
    addLateDamages();
}

// A stream whose damage shows only at its end is refused before the first write, as one
// that breaks off at once: the card keeps every byte. The image is longer than the
// unpacker of the write may run ahead.
void TestCardWriter::damagedLateWritesNothing()
{
    QFETCH(QString, damage);
    // 512 KiB are 1024 sectors. Twenty such chunks make a card of 10 MiB, which the sound image
    // would fill exactly, so the space check cannot be what refuses it.
    const int chunk = 512 * 1024;
    const int chunks = 20;
    Rig rig(true, qint64(chunks) * chunk);
    const QByteArray packed = damagedLate(qCompress(DiskFixture::pattern(chunks * chunk)), damage);
    MainWindow &w = rig.open({rig.fx.writeFile("damaged.zimg", DiskFixture::standardHead() + packed)});
    ModalScript script;
    script.answer("Achtung", QMessageBox::Yes);
    rig.write();

    QCOMPARE(script.titles(), (QStringList{"Achtung", "Datei Fehler"}));
    QCOMPARE(script.boxes[1].text, QString("Das Image enthält keine Daten, die sich entpacken lassen."));
    QCOMPARE(w.statusbar->currentMessage(), QString("FERTIG."));
    QCOMPARE(w.status(), MainWindow::Status::Idle);
    QVERIFY(w.bttnWrite->isEnabled());
    QVERIFY(!w.bttnCancel->isEnabled());
    // Compared with its own length, as cardUntouched() expects the default size of 2 MiB. QVERIFY
    // with == keeps a failure from printing megabytes.
    QVERIFY(rig.card() == QByteArray(chunks * chunk, Fill));
}

void TestCardWriter::unpackerHoldsBackTheBrokenChunk_data()
{
    addLateDamages();
}

// Should the image change between the check and the write, the unpacker of the write
// still hands out no chunk in which the stream breaks off.
void TestCardWriter::unpackerHoldsBackTheBrokenChunk()
{
    QFETCH(QString, damage);
    const int chunk = 512 * 1024;
    const int chunks = 20;
    DiskFixture fx;
    // 20 * 1024 = 20,480 sectors of 512 bytes, the same 10 MiB that the next argument gives in
    // bytes.
    fx.addDisk("sdb", DiskFixture::Usb, true, quint64(chunks) * 1024, qint64(chunks) * chunk, Fill);
    const RawDisk disk = fx.disk();
    DiskHandle h = disk.openPhysicalDrive(fx.device("sdb"), O_WRONLY);
    const QByteArray payload = DiskFixture::pattern(chunks * chunk);
    const QString path = fx.writeFile("damaged.zimg", "SOH\nEOH\n" + damagedLate(qCompress(payload), damage));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The 8 is the length of the head "SOH\nEOH\n", so unpacking starts right behind it. No sums
    // from an earlier check are passed, which leaves the stream's own errors as the only thing
    // that can stop the run.
    ImageUnpacker unpacker(file, 8, chunk);
    QCOMPARE(writeImageChunks(disk, h, unpacker, 512, quint64(chunks) * 1024, [](quint64, quint64) { return true; }),
             ChunkRun::Damaged);
    disk.closeHandle(h);
    const QByteArray card = fx.readNode("sdb");
    // Only the two ends are pinned down: the first chunk must have arrived, since the damage lies
    // far behind it, and the last one must be missing. How many of those between reached the card
    // is left open.
    QVERIFY(card.left(chunk) == payload.left(chunk));
    QCOMPARE(card.mid((chunks - 1) * chunk), QByteArray(chunk, Fill));
}

// The length field is only a guess: a stream that runs past the card is refused with
// the space box before anything is written, as the check has found its real length,
// and the card is given back. The image is longer than the unpacker of the write may
// run ahead.
void TestCardWriter::longerThanStatedAndThanTheCard()
{
    const qint64 cardBytes = 20 * 512 * 1024;
    Rig rig(true, cardBytes);
    const QByteArray payload = DiskFixture::pattern(int(cardBytes) + 1);
    // The field claims 1000 bytes, two sectors, so a run that trusted it would start to write. The
    // box still has to name 20,481 sectors: 10,485,760 bytes fill 20,480, and the one byte beyond
    // them needs another.
    const QString path = rig.fx.writeFile("long.zimg", DiskFixture::standardHead() + withLength(qCompress(payload), 1000));
    MainWindow &w = rig.open({path});
    ModalScript script;
    script.answer("Achtung", QMessageBox::Yes);
    rig.write();

    QCOMPARE(script.titles(), (QStringList{"Achtung", "SD-Karten Error"}));
    QCOMPARE(script.boxes[1].text, QString("Nicht genug Speicher auf der SD-Karte: \nDateigröße: 20481 sectors \n "
                                           "Verfügbar auf SD-Karte: 20480 sectors \n Sector größe: 512"));
    QVERIFY(rig.card() == QByteArray(int(cardBytes), Fill));
    QCOMPARE(w.status(), MainWindow::Status::Idle);
    QVERIFY(w.bttnWrite->isEnabled());
    QVERIFY(!w.bttnCancel->isEnabled());
    const RawDisk disk = rig.fx.disk();
    DiskHandle volume = disk.openVolume(rig.fx.device("sdb"));
    QVERIFY(disk.lockVolume(volume));
    disk.closeHandle(volume);
}

void TestCardWriter::imageChanged_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("duringWrite");
    // While the image is checked, every change is refused before anything reaches the card.
    for (const char *change : {"renamed: damaged", "renamed: sound", "renamed: larger than the card",
                               "cut in place", "byte flipped in place", "grown in place"})
        QTest::newRow(qPrintable(QString("check, ") + change)) << QString(change) << false;
    // Once the first chunk is on the card: a rename does not reach the open file, which is
    // written to its end; a change in place stops the write before the first changed chunk.
    for (const char *change : {"renamed: sound", "cut in place", "byte flipped in place"})
        QTest::newRow(qPrintable(QString("write, ") + change)) << QString(change) << true;
}

// The image is replaced or changed while it is checked or written, as a download or a
// sync tool saves a file. What reaches the card is never more, nor other, than what the
// check passed. The image is longer than the unpacker of the write may run ahead.
void TestCardWriter::imageChanged()
{
    QFETCH(QString, change);
    QFETCH(bool, duringWrite);
    const int chunk = 512 * 1024;
    const int chunks = 20;
    const int cardBytes = chunks * chunk;
    Rig rig(true, cardBytes);
    const QByteArray payload = DiskFixture::pattern(cardBytes);
    const QByteArray head = DiskFixture::standardHead();
    const QByteArray packed = qCompress(payload);
    MainWindow &w = rig.open({rig.fx.writeFile("firmware/firmware.zimg", head + packed)});
    const QString path = w.leFile->text();
    // A byte of the payload taken as it stands into the packed stream, early for a change
    // the check has already read, late for one that the write has not reached yet.
    const int flippedAt = duringWrite ? 17 * chunk + 1000 : 1000;
    // Sixteen payload bytes are looked up in the packed stream. This works only where deflate has
    // stored or coded them unchanged and byte-aligned, which a pattern that does not compress
    // allows. The next line makes the test fail if the data no longer has that property, since
    // indexOf() then gives -1.
    const int packedAt = packed.indexOf(payload.mid(flippedAt, 16));
    QVERIFY(packedAt > 0);

    // The new content is written beside the image and renamed over it. A rename swaps the
    // directory entry in one step, so a file that is already open goes on showing the old content,
    // while anyone who opens the path gets the new one. Both names lie in the fixture tree, as
    // rename() cannot cross file systems.
    const auto replaceBy = [&](const QByteArray &content) {
        const QString other = rig.fx.writeFile("download.part", content);
        QVERIFY(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()) == 0);
    };
    // QVERIFY returns from the function it stands in, here the lambda. A failure in it marks the
    // test as failed, but the write that is running goes on to its end.
    const auto changeImage = [&] {
        if (change == "renamed: damaged")
            replaceBy(head + damagedLate(packed, "wrong check sum"));
        else if (change == "renamed: sound")
            replaceBy(head + qCompress(DiskFixture::pattern(cardBytes, 2)));
        else if (change == "renamed: larger than the card")
            replaceBy(head + qCompress(DiskFixture::pattern(cardBytes + chunk, 2)));
        else if (change == "cut in place")
            QVERIFY(QFile::resize(path, head.size() + packed.size() * 3 / 4));
        else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            // Growing appends a second packed stream behind the first, so the bytes already
            // checked stay the same and only the length of the file gives the change away.
            if (change == "grown in place") {
                QVERIFY(file.seek(file.size()));
                QVERIFY(file.write(qCompress(DiskFixture::pattern(chunk, 3))) > 0);
            } else {
                // packedAt counts from the start of the packed stream, so the length of the head
                // is added. The exclusive or changes one byte and leaves the file's size alone.
                QVERIFY(file.seek(head.size() + packedAt));
                QVERIFY(file.putChar(char(packed[packedAt] ^ 0x20)));
            }
        }
    };
    ModalScript script;
    script.answer("Achtung", QMessageBox::Yes);
    bool changed = false;
    // Runs between the writer's steps and makes the change once, at the moment that the row asks
    // for.
    script.onTick = [&] {
        if (changed || w.status() != MainWindow::Status::Writing)
            return;
        // The card itself tells the phase: as long as its first chunk is all Fill, nothing has
        // been written.
        const bool touched = rig.fx.readNode("sdb").left(chunk) != QByteArray(chunk, Fill);
        // With duringWrite the first tick after the first chunk fits. Otherwise the card must be
        // untouched and the status bar must announce the analysis too, because the status is not
        // proof enough that the check has begun to read.
        if (touched == duringWrite && (touched || w.statusbar->currentMessage() == "Analysiere Image File!")) {
            changed = true;
            changeImage();
        }
    };
    rig.write();

    // Without this the test could pass although the awaited moment never came and the image was
    // never changed.
    QVERIFY(changed);
    const QByteArray card = rig.card();
    QCOMPARE(w.status(), MainWindow::Status::Idle);
    QVERIFY(!w.bttnCancel->isEnabled());
    QVERIFY(w.bttnWrite->isEnabled());
    // All changes end alike here, a sound replacement included: what counts is that the file is no
    // longer the one that was checked.
    if (!duringWrite) {
        QCOMPARE(script.titles(), (QStringList{"Achtung", "Datei Fehler"}));
        QCOMPARE(script.boxes[1].text,
                 QString("Die Datei wurde während der Analyse verändert.\nDie SD-Karte wurde nicht beschrieben."));
        QCOMPARE(w.statusbar->currentMessage(), QString("FERTIG."));
        QVERIFY(card == QByteArray(cardBytes, Fill));
        return;
    }
    if (change == "renamed: sound") {
        QCOMPARE(script.titles(), (QStringList{"Achtung", "Fertig"}));
        // The card holds the old payload, not the replacement, whose pattern is made with another
        // second argument.
        QVERIFY(card == payload);
        return;
    }
    QCOMPARE(script.titles(), (QStringList{"Achtung", "Datei Fehler"}));
    QCOMPARE(script.boxes[1].text, QString("Das Image ist beschädigt.\nDie SD-Karte muss erneut beschrieben werden."));
    // Whole chunks of the checked image, then the card as it was; the changed chunk is not among them.
    int written = 0;
    // Counts the leading chunks that equal the checked image and stops at the first that does not.
    // The last comparison then demands the fill byte from there on, so a half-written or foreign
    // chunk would fail it.
    while (written < cardBytes && card.mid(written, chunk) == payload.mid(written, chunk))
        written += chunk;
    QVERIFY(written >= chunk);
    // For the flipped byte the bound is 8,913,896, and since written moves in whole chunks it
    // allows 17 at most, 8,912,896 bytes. For the cut file the last chunk must be missing.
    QVERIFY(written <= (duringWrite && change == "byte flipped in place" ? flippedAt : cardBytes - chunk));
    QVERIFY(card.mid(written) == QByteArray(cardBytes - written, Fill));
}

void TestCardWriter::chunks_data()
{
    QTest::addColumn<int>("bytes");
    // A flat list read in pairs: {0, 1024, 1024, 1} is a write of 1024 sectors at sector 0, then
    // one sector at 1024.
    QTest::addColumn<QList<quint64>>("calls"); // first sector and count of each write
    QTest::newRow("one byte") << 1 << QList<quint64>{0, 1};
    QTest::newRow("exactly 1024 sectors") << 1024 * 512 << QList<quint64>{0, 1024};
    QTest::newRow("1025 sectors") << 1025 * 512 << QList<quint64>{0, 1024, 1024, 1};
    // 1954 sectors in all; 1024 go first and leave 930.
    QTest::newRow("1,000,000 bytes") << 1000000 << QList<quint64>{0, 1024, 1024, 930};
    // 3 * 1024 full sectors and ten bytes, so a fourth write of one sector starts at 3072.
    QTest::newRow("three chunks and a bit") << 3 * 1024 * 512 + 10 << QList<quint64>{0, 1024, 1024, 1024, 2048, 1024, 3072, 1};
}

void TestCardWriter::chunks()
{
    QFETCH(int, bytes);
    QFETCH(QList<quint64>, calls);
    DiskFixture fx;
    // The disk reports 8192 sectors, but its file starts with no bytes and grows with the writes.
    // Its final length thus shows how far the writer went, which the last comparison relies on.
    fx.addDisk("sdb", DiskFixture::Usb, true, 8192, 0);
    const RawDisk disk = fx.disk();
    DiskHandle h = disk.openPhysicalDrive(fx.device("sdb"), O_WRONLY);
    const QByteArray image = DiskFixture::pattern(bytes);
    QFile packed(fx.writeImage("image.zimg", "SOH\nEOH\n", image));
    QVERIFY(packed.open(QIODevice::ReadOnly));
    ImageUnpacker unpacker(packed, 8, qint64(ChunkSectors) * 512);
    QList<quint64> seen;
    QCOMPARE(writeImageChunks(disk, h, unpacker, 512, 8192,
                              [&](quint64 first, quint64 count) {
                                  seen << first << count;
                                  return true;
                              }),
             ChunkRun::Complete);
    disk.closeHandle(h);
    QCOMPARE(seen, calls);
    // Rounds up to whole sectors: one byte gives 1, so the file must hold that byte and 511 zeros.
    const quint64 sectors = imageSectors(quint64(bytes), 512);
    QCOMPARE(fx.readNode("sdb"), image + QByteArray(int(sectors * 512) - bytes, '\0'));
}

void TestCardWriter::unpackerHandsOutOnlyTheChecked_data()
{
    QTest::addColumn<QByteArray>("image"); // what the file unpacks to at the write
    QTest::addColumn<int>("written"); // bytes of the checked image that may reach the card at most
    const int chunk = 4096;
    // Ends on a chunk's end, where a stream that runs on looks the same up to there.
    const QByteArray checked = DiskFixture::pattern(3 * chunk);
    QByteArray otherByte = checked;
    // Offset 4096 + 10 puts the difference in the second chunk.
    otherByte[chunk + 10] = char(otherByte[chunk + 10] ^ 1);
    QTest::newRow("as checked") << checked << checked.size();
    // The same bytes up to where the check ended, then more: the held-back last chunk stays too.
    QTest::newRow("runs on beyond the check") << DiskFixture::pattern(6 * chunk) << 2 * chunk;
    // The zero here and in the next row fits an unpacker that keeps a chunk back until the
    // following one has passed: trouble in the second chunk takes the sound first one with it.
    QTest::newRow("ends before the check") << DiskFixture::pattern(2 * chunk) << 0;
    QTest::newRow("another byte in the second chunk") << otherByte << 0;
}

// The write compares each chunk with what the check saw of the same file, and hands out
// nothing the check did not pass, nor anything beyond its length.
void TestCardWriter::unpackerHandsOutOnlyTheChecked()
{
    QFETCH(QByteArray, image);
    QFETCH(int, written);
    const int chunk = 4096;
    const QByteArray checkedImage = DiskFixture::pattern(3 * chunk);
    DiskFixture fx;
    // 64 sectors are 32,768 bytes, room for eight chunks of 4096. Even the longest image, with
    // six, fits, so lack of space cannot be the reason for a stop.
    fx.addDisk("sdb", DiskFixture::Usb, true, 64, 64 * 512, Fill);
    QFile checkedFile(fx.writeImage("checked.zimg", "SOH\nEOH\n", checkedImage));
    QVERIFY(checkedFile.open(QIODevice::ReadOnly));
    // The callback receives the progress and returns whether to go on; the check here always runs
    // to its end.
    const PayloadCheck check = checkPayload(checkedFile, 8, chunk, [](double) { return true; });
    QCOMPARE(check.outcome, PayloadCheck::Outcome::Sound);
    QCOMPARE(check.unpackedBytes, quint64(checkedImage.size()));

    QFile file(fx.writeImage("written.zimg", "SOH\nEOH\n", image));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The unpacker is given a pointer to the sums, so check has to stay alive as long as it. Being
    // declared first, it is destroyed last.
    ImageUnpacker unpacker(file, 8, chunk, &check.sums);
    const RawDisk disk = fx.disk();
    DiskHandle h = disk.openPhysicalDrive(fx.device("sdb"), O_WRONLY);
    const ChunkRun run = writeImageChunks(disk, h, unpacker, 512, 64, [](quint64, quint64) { return true; });
    disk.closeHandle(h);
    // Only the row whose image equals the checked one states the full 12,288 bytes, so the column
    // also tells which outcome to expect.
    const bool complete = written == checkedImage.size();
    QCOMPARE(run, complete ? ChunkRun::Complete : ChunkRun::Damaged);
    const QByteArray card = fx.readNode("sdb");
    if (complete) {
        QVERIFY(card.left(written) == checkedImage);
        // 12,288 bytes are exactly 24 sectors, so padded equals written and the zero padding is
        // empty with these numbers. It would matter for an image that ends inside a sector.
        const int padded = int(imageSectors(quint64(written), 512) * 512);
        QCOMPARE(card.mid(written, padded - written), QByteArray(padded - written, '\0'));
        QCOMPARE(card.mid(padded), QByteArray(card.size() - padded, Fill));
        return;
    }
    // The writer may have taken fewer chunks before the refusal reached it, never more.
    int reached = 0;
    // Stops at the row's limit or at the first chunk that differs. What follows must still be
    // Fill, so a chunk beyond the limit fails the test just as a wrong one does.
    while (reached < written && card.mid(reached, chunk) == checkedImage.mid(reached, chunk))
        reached += chunk;
    QCOMPARE(card.mid(reached), QByteArray(card.size() - reached, Fill));
}

namespace {

// When the user acts during a write: while the image is checked, before anything has
// reached the card (nothing to lose, so nobody is asked), or between two chunks, once
// the first one is on the card.
void addPhases(const char *yesName)
{
    QTest::addColumn<bool>("duringCheck");
    QTest::addColumn<bool>("yes");
    QTest::newRow("check, stops unasked") << true << true;
    QTest::newRow(qPrintable(QString("chunks, ") + yesName)) << false << true;
    QTest::newRow("chunks, no goes on") << false << false;
}

} // namespace

void TestCardWriter::cancelBetweenChunks_data()
{
    addPhases("yes stops");
}

void TestCardWriter::cancelBetweenChunks()
{
    QFETCH(bool, duringCheck);
    QFETCH(bool, yes);
    Rig rig;
    // 1.5 MiB, three chunks on a card of four, so there is still something to write after the
    // first one and a stop can be told from a finished run.
    const QByteArray payload = DiskFixture::pattern(3 * 512 * 1024);
    MainWindow &w = rig.openWith(payload);
    ModalScript script;
    script.answer("Achtung", QMessageBox::Yes);
    script.answer("Abbrechen?", yes ? QMessageBox::Yes : QMessageBox::No);
    bool clicked = false;
    QString statusText;
    int progressRange = 0;
    script.onTick = [&] {
        // cardUntouched() tells the phase. With duringCheck the first tick of the run fits;
        // without it, the first one after a chunk has arrived. Comparing the two flags covers both
        // rows.
        if (w.status() == MainWindow::Status::Writing && !clicked && rig.cardUntouched() == duringCheck) {
            // Set before the click, because the click may open the question in an event loop of
            // its own, and the script goes on ticking there.
            clicked = true;
            // Text and range are taken before the click, since stopping changes both, and compared
            // after the run.
            statusText = w.statusbar->currentMessage();
            progressRange = w.progressbar->maximum();
            QVERIFY(w.bttnCancel->isEnabled());
            QVERIFY(!w.bttnWrite->isEnabled());
            w.bttnCancel->click();
        }
    };
    rig.write();

    QVERIFY(clicked);
    const QByteArray card = rig.card();
    if (duringCheck) {
        // The check tells what it does in the status bar and counts its share on the bar;
        // stopped, it says that the card was left alone.
        QCOMPARE(statusText, QString("Analysiere Image File!"));
        QCOMPARE(progressRange, CheckProgressSteps);
        QCOMPARE(script.titles(), QStringList{"Achtung"});
        QVERIFY(rig.cardUntouched());
        QCOMPARE(w.statusbar->currentMessage(), QString("Abgebrochen. Die SD-Karte wurde nicht beschrieben."));
    } else {
        // Cancelling between chunks asks first, and the box at index 1 follows the start question.
        // The status bar ends with "FERTIG." whether the user goes on or stops.
        QCOMPARE(script.boxes[1].text, QString("Ein Abbrechen führt dazu, dass die SD-Karte erneut beschrieben werden muss.\n"
                                               "Wirklich abbrechen?"));
        QCOMPARE(w.statusbar->currentMessage(), QString("FERTIG."));
    }
    if (!duringCheck && yes) {
        // No further chunk was written: the first one only.
        QCOMPARE(script.titles(), (QStringList{"Achtung", "Abbrechen?"}));
        const int written = 512 * 1024;
        QVERIFY(card.left(written) == payload.left(written));
        QCOMPARE(card.mid(written), QByteArray(int(DiskBytes) - written, Fill));
    } else if (!duringCheck) {
        // After a no the write picks up where it paused and still ends with the success box and
        // the complete image.
        QCOMPARE(script.titles(), (QStringList{"Achtung", "Abbrechen?", "Fertig"}));
        QVERIFY(card.left(payload.size()) == payload);
    }
    QCOMPARE(w.status(), MainWindow::Status::Idle);
    QVERIFY(!w.bttnCancel->isEnabled());
    QVERIFY(w.bttnWrite->isEnabled());
}

void TestCardWriter::exitDuringWrite_data()
{
    addPhases("yes closes after the chunk");
}

void TestCardWriter::exitDuringWrite()
{
    QFETCH(bool, duringCheck);
    QFETCH(bool, yes);
    Rig rig;
    const QByteArray payload = DiskFixture::pattern(3 * 512 * 1024);
    MainWindow &w = rig.openWith(payload);
    w.show();
    ModalScript script;
    script.answer("Achtung", QMessageBox::Yes);
    script.answer("Exit?", yes ? QMessageBox::Yes : QMessageBox::No);
    int closes = 0;
    script.onTick = [&] {
        if (w.status() == MainWindow::Status::Writing && closes == 0 && rig.cardUntouched() == duringCheck) {
            ++closes;
            w.bttnExit->click();
            // Even a confirmed exit does not close the window at once: the write is still on the
            // call stack below this tick, and the window closes only when it has wound up.
            QVERIFY(w.isVisible());
        }
    };
    rig.write();

    QCOMPARE(closes, 1);
    const QByteArray card = rig.card();
    if (duringCheck) {
        QCOMPARE(script.titles(), QStringList{"Achtung"});
        QVERIFY(rig.cardUntouched());
    } else {
        QCOMPARE(script.boxes[1].title, QString("Exit?"));
        QCOMPARE(script.boxes[1].text,
                 QString("Exiting now will result in a corrupt disk.\nAre you sure you want to exit?"));
    }
    if (!duringCheck && yes) {
        QCOMPARE(script.titles(), (QStringList{"Achtung", "Exit?"}));
        const int written = 512 * 1024;
        QVERIFY(card.left(written) == payload.left(written));
        QCOMPARE(card.mid(written), QByteArray(int(DiskBytes) - written, Fill));
    } else if (!duringCheck) {
        QCOMPARE(script.titles(), (QStringList{"Achtung", "Exit?", "Fertig"}));
        QVERIFY(card.left(payload.size()) == payload);
    }
    // The check row has yes set, so it expects a closed window too, although no question was
    // asked.
    QCOMPARE(w.isVisible(), !yes);
    if (yes) {
        // The card was released before the window closed.
        const RawDisk disk = rig.fx.disk();
        DiskHandle volume = disk.openVolume(rig.fx.device("sdb"));
        QVERIFY(disk.lockVolume(volume));
        disk.closeHandle(volume);
    }
    QCOMPARE(w.status(), MainWindow::Status::Idle);
}

// A new image may be chosen while a write runs: its head is shown, the running write
// goes on with the image it has read, and Start waits for the end of the write.
void TestCardWriter::browseDuringWrite()
{
    Rig rig;
    const QByteArray payload = DiskFixture::pattern(3 * 512 * 1024);
    MainWindow &w = rig.openWith(payload);
    const QString second = rig.fx.writeImage("second.zimg", "SOH\nNAME: Second\nEOH\n", "other");
    ModalScript script;
    script.answer("Achtung", QMessageBox::Yes);
    script.fileDialog = [&](QFileDialog *dialog) {
        chooseFile(dialog, second);
        QMetaObject::invokeMethod(dialog, "accept");
    };
    bool browsed = false;
    bool startDisabled = false;
    script.onTick = [&] {
        if (w.status() == MainWindow::Status::Writing && !browsed) {
            browsed = true;
            w.tbBrowse->click();
            // Read directly after the dialog has closed and the new head has been shown. A sound
            // head would normally enable Start, but not while a write is running.
            startDisabled = !w.bttnWrite->isEnabled();
        }
    };
    rig.write();

    QVERIFY(browsed);
    QVERIFY(startDisabled);
    QCOMPARE(w.leFile->text(), second);
    QCOMPARE(w.labelImageName->text(), QString("Second"));
    QCOMPARE(script.titles(), (QStringList{"Achtung", "Fertig"}));
    // The card must hold the first payload, although the path field already names the second
    // image.
    QVERIFY(rig.card().left(payload.size()) == payload);
    QVERIFY(w.bttnWrite->isEnabled());
}

void TestCardWriter::writeErrorMidway()
{
    Rig rig;
    const QByteArray payload = DiskFixture::pattern(3 * 512 * 1024);
    // The image file is written here, before the limit is lowered, because the limit counts for
    // each file of the process and not just for the card.
    MainWindow &w = rig.openWith(payload);
    ModalScript script;
    script.answer("Achtung", QMessageBox::Yes);
    // Files of this process may not grow beyond 768 KiB: the second chunk fails half-way.
    struct rlimit old;
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
    struct rlimit small = old;
    // 768 KiB are one and a half chunks. Only the soft limit is lowered; the hard one stays, so
    // the process may raise it again afterwards.
    small.rlim_cur = 768 * 1024;
    // Going over the limit sends SIGXFSZ, which ends the process by default. Ignored, the write
    // call fails with EFBIG instead, so this has to come before the limit is set.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    rig.write();
    // Limit and handler are put back before the comparisons, as a failing one returns early and
    // would leave the later tests unable to write larger files. The limit goes first, so the
    // signal is ignored for as long as the low limit holds.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    QCOMPARE(script.titles(), (QStringList{"Achtung", "Write Error"}));
    QCOMPARE(script.boxes[1].text, QString("Fehler beim schreiben auf die SD-Karte.\nError %1: %2")
                                       .arg(EFBIG)
                                       .arg(QString::fromLocal8Bit(strerror(EFBIG))));
    QVERIFY(w.statusbar->currentMessage() != "FERTIG.");
    QCOMPARE(w.status(), MainWindow::Status::Idle);
    QVERIFY(w.bttnWrite->isEnabled());
    QVERIFY(!w.bttnCancel->isEnabled());
    // The first chunk and the half of the second that still fitted have reached the card. What the
    // user is told is that it failed, not that it was left alone.
    QVERIFY(rig.card().left(768 * 1024) == payload.left(768 * 1024));
}

void TestCardWriter::loopDevice_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("sound image") << QString();
    QTest::newRow("wrong check sum at the end") << QString("wrong check sum");
}

// Runs on a real block device: a loop device over a file, named in the fixture tree as
// a USB card whose node is a link to the loop device.
void TestCardWriter::loopDevice()
{
    QFETCH(QString, damage);
    if (geteuid() != 0)
        QSKIP("needs root for a loop device");
    const int loopBytes = 8 * 1024 * 1024;
    DiskFixture fx;
    const QString backing = fx.writeFile("backing.img", QByteArray(loopBytes, Fill));
    QProcess losetup;
    // --find takes the first free loop device and --show prints its path, which is read from the
    // output below.
    losetup.start("losetup", {"--find", "--show", backing});
    if (!losetup.waitForFinished(10000) || losetup.exitStatus() != QProcess::NormalExit || losetup.exitCode() != 0)
        QSKIP("losetup cannot attach a loop device here");
    const QString loop = QString::fromLocal8Bit(losetup.readAllStandardOutput()).trimmed();
    // Detaches the device when the function is left, also by a failed comparison. It is declared
    // after the fixture, so the backing file still exists then, and before the window and the file
    // that reads the device, which are therefore gone by that time.
    struct Detach
    {
        QString loop;
        ~Detach() { QProcess::execute("losetup", {"-d", loop}); }
    } detach{loop};
    struct stat st;
    QCOMPARE(::stat(QFile::encodeName(loop).constData(), &st), 0);
    QVERIFY(S_ISBLK(st.st_mode));

    fx.addDisk("sdz", DiskFixture::Usb, true, loopBytes / 512, -1);
    // st_rdev is the number of the block device itself, while st_dev would be that of the file
    // system its node lies in.
    fx.setDeviceNumber("sdz", st.st_rdev);
    // The node is made here as a link, and QFile::link fails if the name is already taken.
    QVERIFY(QFile::link(loop, fx.node("sdz")));
    // The sound image has the length from the full write test, so the sector numbers below are the
    // same. The damaged one is 6 MiB, twelve chunks, and still fits on the 8 MiB device.
    const QByteArray payload = DiskFixture::pattern(damage.isEmpty() ? 1000000 : 6 * 1024 * 1024, 7);
    const QByteArray packed = damage.isEmpty() ? qCompress(payload) : damagedLate(qCompress(payload), damage);
    const QString image = fx.writeFile("firmware.zimg", DiskFixture::standardHead() + packed);
    MainWindow w(fx.disk(), {"Kalvo-VANT-CardWriter", image});
    QCOMPARE(w.cboxDevice->count(), 1);
    ModalScript script;
    script.answer("Achtung", QMessageBox::Yes);
    QMetaObject::invokeMethod(&w, "on_bttnWrite_clicked");

    // Reads the result back through the loop device rather than from the backing file, the way any
    // other reader of the card would see it.
    QFile device(loop);
    QVERIFY(device.open(QIODevice::ReadOnly));
    const QByteArray card = device.read(loopBytes);
    if (!damage.isEmpty()) {
        QCOMPARE(script.titles(), (QStringList{"Achtung", "Datei Fehler"}));
        QVERIFY(card == QByteArray(loopBytes, Fill));
        return;
    }
    QCOMPARE(script.titles(), (QStringList{"Achtung", "Fertig"}));
    QVERIFY(card.left(payload.size()) == payload);
    QCOMPARE(card.mid(1000000, 448), QByteArray(448, '\0'));
    QCOMPARE(card.mid(1954 * 512), QByteArray(loopBytes - 1954 * 512, Fill));
}

// Supplies main() with a QApplication, which the widgets need before the first window. The moc
// output is included below because a class with Q_OBJECT is defined in a source file, not in a
// header.
QTEST_MAIN(TestCardWriter)
#include "tst_cardwriter.moc"
