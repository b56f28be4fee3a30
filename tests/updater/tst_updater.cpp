// The module flasher: the firmware list, the port probe, the captured run of
// the programming tool through the batch file, the log trimming, closing
// during a run and the start form.
#include <QDir>
#include <QFile>
#include <QPaintEngine>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include "firmwarelist.h"
#include "messageboxwatcher.h"
#include "unit_atmel_beschreiben.h"
#include "unitvantupdate.h"
#include "vcl.h"

namespace {

// A pseudo-terminal whose far end stands in for a serial port.
struct Pty {
    // The path stays empty if opening, granting or unlocking fails, and an empty path is how
    // initTestCase recognises that no terminal is available. The result of ptsname() is copied at
    // once, because the C library may reuse its buffer on the next call.
    Pty()
    {
        // O_NOCTTY keeps the new terminal from becoming the controlling terminal of the test
        // process.
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0)
            path = QString::fromLocal8Bit(::ptsname(master));
    }
    // The master stays open for as long as the object lives, because the far end can be used as a
    // port no longer than that.
    ~Pty()
    {
        if (master >= 0)
            ::close(master);
    }
    // A value of -1 means nothing to close. posix_openpt() returns the same value on failure, so
    // one test covers both cases.
    int master = -1;
    QString path;
};

// Returns false when the file cannot be opened, when fewer bytes are written than given, or when
// the permissions cannot be set. The bytes go out unchanged because the file is not opened in text
// mode, so CR LF test data stays CR LF.
bool writeFile(const QString &path, const QByteArray &content, bool executable = false)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return false;
    // Closing flushes the buffered bytes. It also has to come before a script is started, since
    // Linux refuses to run a file that is still open for writing.
    file.close();
    if (executable)
        return file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return true;
}

// A missing file and an empty one both give an empty string, so a comparison with expected content
// fails in either case without a separate check.
QString readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Records where and with what it ran, and what the batch file held, then
// writes 40 lines to standard output and 40 to standard error and fails.
const char *const kFakeAvrdude =
    "#!/bin/sh\n"
    "{ echo \"cwd=$(pwd -P)\"; for a in \"$@\"; do echo \"arg=$a\"; done; printf 'batch=%s' \"$(cat ./~tmp.bat; echo x)\"; } "
    "> \"$(dirname \"$0\")/avrdude.record\"\n"
    "i=1\n"
    "while [ $i -le 40 ]; do echo \"out $i\"; echo \"err $i\" >&2; i=$((i+1)); done\n"
    "exit 1\n";

// Writes 40 lines and then runs until it is ended.
const char *const kEndlessAvrdude = "#!/bin/sh\n"
                                    "i=1\n"
                                    "while [ $i -le 40 ]; do echo \"line $i\"; i=$((i+1)); done\n"
                                    "echo started\n"
                                    "while :; do sleep 0.05; done\n";

} // namespace

// Qt Test calls the private slots by name. A slot ending in "_data" fills the table for the slot
// without that ending, which then runs once per row. init() and cleanup() surround each of these
// runs, while initTestCase() runs once before them.
class TestUpdater : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void entryParts_data();
    void entryParts();
    void substitutePort_data();
    void substitutePort();
    void readFirmwareList_data();
    void readFirmwareList();
    void missingFirmwareList();

    void portProbe();
    void choiceMessages_data();
    void choiceMessages();
    void flashWithFakeTool();
    void withoutIspFolderRunsInCurrentDirectory();
    void rowWithoutBarRunsWhole();
    void batchFileCannotBeWritten();
    void closingDuringRunEndsOnlyOurTool();
    void smokeRunWithRealAvrdude();
    void drawItem_data();
    void drawItem();
    void longNamesAreDrawnWhole();

    void startFormWithoutListThenStart();

private:
    // A suite folder (with blanks) holding "tools/isp/" with a fake avrdude.
    QString makeSuite(QTemporaryDir &temp, const char *avrdude);
    std::unique_ptr<TForm3> makeFlasher(const QString &dir, const QStringList &rows);

    // Working directory before the current test. Flashing changes it, and several tests set it
    // themselves.
    QString m_savedCwd;
    // One terminal serves as the port for the whole run, so tests compare against its path instead
    // of a fixed device name.
    Pty m_pty;
};

void TestUpdater::initTestCase()
{
    // The title must be set before any box appears: choiceMessages and batchFileCannotBeWritten
    // expect it as the caption.
    SetApplicationTitle(QStringLiteral("Kalvo-VANT-Updater"));
    QVERIFY2(!m_pty.path.isEmpty(), "no pseudo-terminal");
}

void TestUpdater::init() { m_savedCwd = QDir::currentPath(); }

// Qt Test calls this even after a failed check has left the test early, so a changed directory
// does not carry over to the next test. The saved path is absolute and works even if the temporary
// folder that was current is already gone.
void TestUpdater::cleanup() { QDir::setCurrent(m_savedCwd); }

// The folder lives as long as the caller's temporary directory. A null script creates "tools/isp/"
// without a tool, for rows that run something else.
QString TestUpdater::makeSuite(QTemporaryDir &temp, const char *avrdude)
{
    // The path is canonical because the fake tool reports its directory with "pwd -P", which
    // resolves symbolic links; otherwise the comparison could fail on a linked temporary folder.
    // The final slash is needed because callers append relative names directly.
    const QString dir = QDir(temp.path()).canonicalPath() + QStringLiteral("/Kalvo Suite/");
    QDir().mkpath(dir + "tools/isp");
    if (avrdude)
        writeFile(dir + "tools/isp/avrdude", avrdude, true);
    return dir;
}

// The port list holds just the test terminal, so index 0 of the port box is that path. Rows go
// straight into the list box, which means no firmware file is needed. The form has no parent and
// belongs to the returned pointer.
std::unique_ptr<TForm3> TestUpdater::makeFlasher(const QString &dir, const QStringList &rows)
{
    auto form = std::make_unique<TForm3>(nullptr, QStringList{m_pty.path}, dir);
    form->lbUpdate->addItems(rows);
    form->show();
    return form;
}

void TestUpdater::entryParts_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("command");
    QTest::newRow("name and command") << "BUS-IN|avrdude -e" << "BUS-IN" << "avrdude -e";
    // Only the first bar separates: "A|b|c" gives the name "A" and the command "b|c", so a command
    // may itself contain a shell pipe.
    QTest::newRow("first bar splits") << "A|b|c" << "A" << "b|c";
    // A row without a bar has no name and is a command from its first character on.
    QTest::newRow("no bar") << "avrdude -p m8 -e" << "" << "avrdude -p m8 -e";
    QTest::newRow("empty name") << "|avrdude" << "" << "avrdude";
    QTest::newRow("empty row") << "" << "" << "";
    const QString longCommand = QString(1500, 'x');
    // The limit applies to the command alone: of 1500 characters the first 1024 remain, and the
    // name does not count towards them.
    QTest::newRow("cut to 1024") << "Long|" + longCommand << "Long" << longCommand.left(1024);
    // The boundary case: a command of exactly 1024 characters keeps its last one.
    QTest::newRow("exactly 1024") << "L|" + QString(1024, 'y') << "L" << QString(1024, 'y');
}

void TestUpdater::entryParts()
{
    QFETCH(QString, row);
    QFETCH(QString, name);
    QFETCH(QString, command);
    QCOMPARE(FirmwareEntryName(row), name);
    QCOMPARE(FirmwareEntryCommand(row), command);
}

void TestUpdater::substitutePort_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("expected"); // empty: refused
    // Both markers are replaced, not just the first.
    QTest::newRow("twice") << "avrdude -P {COMPORT} -x {COMPORT}" << "/dev/ttyUSB0"
                           << "avrdude -P /dev/ttyUSB0 -x /dev/ttyUSB0";
    QTest::newRow("letter case counts") << "avrdude -P {comport}" << "/dev/ttyS1" << "avrdude -P {comport}";
    QTest::newRow("no marker") << "avrdude -P /dev/ttyS3" << "/dev/ttyS1" << "avrdude -P /dev/ttyS3";
    QTest::newRow("sub folder") << "-P {COMPORT}" << "/dev/serial/by-id/usb-AVR_910-if00"
                                << "-P /dev/serial/by-id/usb-AVR_910-if00";
    QTest::newRow("shell words") << "-P {COMPORT}" << "/dev/ttyS0;reboot" << "";
    QTest::newRow("command substitution") << "-P {COMPORT}" << "/dev/$(id)" << "";
    QTest::newRow("blank") << "-P {COMPORT}" << "/dev/tty S0" << "";
    // This path begins with "/dev/" but leads out of it, so a check of the beginning alone would
    // let it through.
    QTest::newRow("parent folder") << "-P {COMPORT}" << "/dev/../etc/passwd" << "";
    QTest::newRow("not a device path") << "-P {COMPORT}" << "COM3" << "";
    QTest::newRow("empty") << "-P {COMPORT}" << "" << "";
}

void TestUpdater::substitutePort()
{
    QFETCH(QString, command);
    QFETCH(QString, port);
    QFETCH(QString, expected);
    // An empty expectation selects the refusal branch. There the path check must say no and the
    // substitution must throw as well, so that a caller who skips the check still gets no command.
    // No accepted row expects an empty result, which keeps the two meanings apart.
    if (expected.isEmpty()) {
        QVERIFY(!IsPlainDevicePath(port));
        QVERIFY_EXCEPTION_THROWN(SubstitutePort(command, port), Exception);
    } else {
        QCOMPARE(SubstitutePort(command, port), expected);
    }
}

void TestUpdater::readFirmwareList_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("final line break") << QByteArray("A|a\nB|b\n") << QStringList{"A|a", "B|b"};
    QTest::newRow("no final line break") << QByteArray("A|a\nB|b") << QStringList{"A|a", "B|b"};
    QTest::newRow("CR LF") << QByteArray("A|a\r\nB|b\r\n") << QStringList{"A|a", "B|b"};
    // An empty line inside the file stays a row, so the rows keep the positions of the file's
    // lines. The line break at the end of the file adds no further row.
    QTest::newRow("empty line kept") << QByteArray("A|a\n\nB|b\n") << QStringList{"A|a", "", "B|b"};
    QTest::newRow("empty file") << QByteArray() << QStringList{};
}

void TestUpdater::readFirmwareList()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, rows);
    QTemporaryDir temp;
    QVERIFY(writeFile(temp.filePath("update.txt"), content));
    QCOMPARE(ReadFirmwareList(temp.filePath("update.txt")), rows);
}

void TestUpdater::missingFirmwareList()
{
    QTemporaryDir temp;
    // The name passed below is relative, and the message is expected to show it as an absolute
    // path under this directory.
    QDir::setCurrent(temp.path());
    try {
        ReadFirmwareList("update.txt");
        QFAIL("no exception");
    } catch (const EFOpenError &e) {
        const QString path = QDir(temp.path()).absoluteFilePath("update.txt");
        QVERIFY2(e.Message().startsWith("Datei " + path + " kann nicht geöffnet werden. "), qPrintable(e.Message()));
        // The text must be longer than the fixed part, so some reason has to follow it. The reason
        // itself is not compared, as its wording depends on the system.
        QVERIFY(e.Message().size() > QString("Datei " + path + " kann nicht geöffnet werden. ").size());
    }
}

// Of the four candidates, one does not exist and "/dev/null" can be opened but is no terminal. The
// two terminals remain, in the order given.
void TestUpdater::portProbe()
{
    Pty second;
    QTemporaryDir temp;
    TForm3 form(nullptr, {m_pty.path, "/dev/kalvo-no-such-port", "/dev/null", second.path}, temp.path() + "/");
    QStringList listed;
    for (int i = 0; i < form.cb_Port->count(); ++i)
        listed << form.cb_Port->itemText(i);
    QCOMPARE(listed, (QStringList{m_pty.path, second.path}));
    // No port is preselected, so the user has to choose one before flashing.
    QCOMPARE(form.cb_Port->currentIndex(), -1);
}

void TestUpdater::choiceMessages_data()
{
    QTest::addColumn<bool>("chooseRow");
    QTest::addColumn<bool>("choosePort");
    QTest::addColumn<QString>("message");
    // With neither chosen, the firmware is asked for first, and the port message does not follow
    // in the same click.
    QTest::newRow("nothing chosen") << false << false << "Bitte zuerst eine Firmware auswählen!";
    QTest::newRow("port only") << false << true << "Bitte zuerst eine Firmware auswählen!";
    QTest::newRow("firmware only") << true << false << "Bitte zuerst einen Comport auswählen!";
}

void TestUpdater::choiceMessages()
{
    QFETCH(bool, chooseRow);
    QFETCH(bool, choosePort);
    QFETCH(QString, message);
    QTemporaryDir temp;
    const QString dir = makeSuite(temp, kFakeAvrdude);
    auto form = makeFlasher(dir, {"BUS-IN|avrdude -P {COMPORT}"});
    if (chooseRow)
        form->lbUpdate->item(0)->setSelected(true);
    if (choosePort)
        form->cb_Port->setCurrentIndex(0);
    // The watcher has to exist before the click, because the box appears while the click is still
    // being handled.
    MessageBoxWatcher watcher;
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    QCOMPARE(watcher.texts(), QStringList{message});
    QCOMPARE(watcher.boxes.first().title, QStringLiteral("Kalvo-VANT-Updater"));
    // The fake tool writes this record on every run, so its absence shows that nothing was
    // started.
    QVERIFY(!QFile::exists(dir + "tools/isp/avrdude.record"));
    QVERIFY(form->Button1->isEnabled());
}

void TestUpdater::flashWithFakeTool()
{
    QTemporaryDir temp;
    const QString dir = makeSuite(temp, kFakeAvrdude);
    const QString isp = dir + "tools/isp";
    // The first row is a decoy: if the wrong row ran, no record would be written. The second holds
    // the marker twice.
    auto form = makeFlasher(dir, {"Other|echo other", "BUS-IN|avrdude -p m644 -P {COMPORT} -x {COMPORT}"});
    form->Memo1->setPlainText("old log\n");
    form->lbUpdate->item(1)->setSelected(true);
    form->cb_Port->setCurrentIndex(0);

    MessageBoxWatcher watcher;
    QTest::mouseClick(form->Button1, Qt::LeftButton);

    // The fake tool exits with 1, and the closing message is the same nevertheless: it reports the
    // end of the run, not its success.
    QCOMPARE(watcher.texts(), QStringList{"Falshvorgang beendet!"});
    // The record shows the directory, the arguments as the shell split them, and the batch file's
    // content. The script adds an "x" after that content because command substitution strips line
    // breaks at the end; "\nx" therefore shows that the batch file ends in exactly one.
    QCOMPARE(readFile(isp + "/avrdude.record"),
             "cwd=" + isp + "\narg=-p\narg=m644\narg=-P\narg=" + m_pty.path + "\narg=-x\narg=" + m_pty.path
                 + "\nbatch=avrdude -p m644 -P " + m_pty.path + " -x " + m_pty.path + "\nx");
    QVERIFY(!QFile::exists(isp + "/~tmp.bat"));
    // The process stays in the tool's folder after the run, which is why cleanup() has to change
    // back.
    QCOMPARE(QDir::currentPath(), isp);
    QVERIFY(form->Button1->isEnabled());
    QVERIFY(form->lbUpdate->isEnabled());

    // Standard output and error both reach the log, and the timer keeps the
    // 30 newest of the 80 lines, the oldest going first.
    QStringList newest;
    // The numbers 26 to 40 are 15 steps with two lines each, which makes 30. The script writes
    // "out" before "err" in each step, and the log must keep that order across both streams.
    for (int i = 26; i <= 40; ++i)
        newest << QString("out %1").arg(i) << QString("err %1").arg(i);
    // Trimming happens on a timer, so the event loop has to run until the count is reached. The
    // text may be compared only after that.
    QTRY_COMPARE(form->LogLineCount(), 30);
    QCOMPARE(form->Memo1->toPlainText(), newest.join('\n') + '\n');
}

void TestUpdater::withoutIspFolderRunsInCurrentDirectory()
{
    QTemporaryDir temp;
    const QString dir = QDir(temp.path()).canonicalPath() + "/suite/";
    const QString work = QDir(temp.path()).canonicalPath() + "/work dir";
    QVERIFY(QDir().mkpath(dir));
    QVERIFY(QDir().mkpath(work));
    QVERIFY(writeFile(work + "/avrdude", kFakeAvrdude, true));
    // The suite has no "tools/isp/" here, so the directory set now is where the batch file and the
    // tool are expected.
    QDir::setCurrent(work);

    auto form = makeFlasher(dir, {"BUS-OUT|avrdude -P {COMPORT}"});
    form->lbUpdate->item(0)->setSelected(true);
    form->cb_Port->setCurrentIndex(0);
    MessageBoxWatcher watcher;
    form->Button1Click();

    QCOMPARE(watcher.texts(), QStringList{"Falshvorgang beendet!"});
    QVERIFY(readFile(work + "/avrdude.record").startsWith("cwd=" + work + "\n"));
    QVERIFY(!QFile::exists(work + "/~tmp.bat"));
    QCOMPARE(QDir::currentPath(), work);
}

void TestUpdater::rowWithoutBarRunsWhole()
{
    QTemporaryDir temp;
    const QString dir = makeSuite(temp, nullptr);
    // The port marker is replaced in a row without a bar too, and "echo" needs no tool in the
    // folder, so the log shows the command exactly as it ran.
    auto form = makeFlasher(dir, {"echo whole row ran on {COMPORT}"});
    form->lbUpdate->item(0)->setSelected(true);
    form->cb_Port->setCurrentIndex(0);
    MessageBoxWatcher watcher;
    form->Button1Click();
    QCOMPARE(watcher.texts(), QStringList{"Falshvorgang beendet!"});
    QCOMPARE(form->Memo1->toPlainText(), "whole row ran on " + m_pty.path + "\n");
}

void TestUpdater::batchFileCannotBeWritten()
{
    QTemporaryDir temp;
    const QString dir = makeSuite(temp, kFakeAvrdude);
    // A folder of that name can be neither deleted nor written as a file.
    QVERIFY(QDir().mkpath(dir + "tools/isp/~tmp.bat"));
    auto form = makeFlasher(dir, {"BUS-IN|avrdude -P {COMPORT}"});
    form->lbUpdate->item(0)->setSelected(true);
    form->cb_Port->setCurrentIndex(0);
    MessageBoxWatcher watcher;
    form->Button1Click();

    // One box in all: the error ends the attempt, and no closing message follows it.
    QCOMPARE(watcher.boxes.size(), 1);
    QCOMPARE(watcher.boxes.first().icon, QMessageBox::Critical);
    QCOMPARE(watcher.boxes.first().title, QStringLiteral("Kalvo-VANT-Updater"));
    QVERIFY2(watcher.boxes.first().text.startsWith("Datei " + dir + "tools/isp/~tmp.bat kann nicht erstellt werden."),
             qPrintable(watcher.boxes.first().text));
    QVERIFY(!QFile::exists(dir + "tools/isp/avrdude.record"));
    // Another attempt is possible.
    QVERIFY(form->Button1->isEnabled());
    QVERIFY(form->lbUpdate->isEnabled());
    QVERIFY(QFileInfo(dir + "tools/isp/~tmp.bat").isDir());
}

void TestUpdater::closingDuringRunEndsOnlyOurTool()
{
    QTemporaryDir temp;
    const QString dir = makeSuite(temp, kEndlessAvrdude);
    // Another program of the same name that the flasher did not start.
    QVERIFY(QDir().mkpath(temp.path() + "/other"));
    // The copies in both letter cases would reveal a flasher that ends programs by name instead of
    // ending its own process.
    QVERIFY(writeFile(temp.path() + "/other/AVRDUDE", kEndlessAvrdude, true));
    QProcess other;
    other.start(temp.path() + "/other/AVRDUDE", QStringList());
    QVERIFY(other.waitForStarted());
    // QFile::copy() carries the permissions over, so the copy can be executed as it is.
    QVERIFY(QFile::copy(temp.path() + "/other/AVRDUDE", temp.path() + "/other/avrdude"));
    QProcess otherLower;
    otherLower.start(temp.path() + "/other/avrdude", QStringList());
    QVERIFY(otherLower.waitForStarted());

    auto form = makeFlasher(dir, {"BUS-IN|avrdude -P {COMPORT}"});
    form->lbUpdate->item(0)->setSelected(true);
    form->cb_Port->setCurrentIndex(0);
    MessageBoxWatcher watcher;
    bool trimmedWhileRunning = false;
    bool disabledWhileRunning = false;
    QTimer closer;
    // Button1Click() does not return during the run, so the window has to be closed from a timer
    // that fires while the click is being handled. The visibility check keeps later ticks from
    // closing it again.
    connect(&closer, &QTimer::timeout, [&] {
        // The log keeps its 30 newest lines while the run goes on; then the window is closed.
        if (form->isVisible() && form->Memo1->toPlainText().endsWith("started\n") && form->LogLineCount() == 30) {
            trimmedWhileRunning = form->Memo1->toPlainText().startsWith("line 12\n");
            disabledWhileRunning = !form->Button1->isEnabled() && !form->lbUpdate->isEnabled();
            form->close();
        }
    });
    closer.start(10);
    // The tool loops until it is ended, so the return of this call already shows that closing the
    // window stopped it.
    form->Button1Click();
    closer.stop();

    QVERIFY(trimmedWhileRunning);
    QVERIFY(disabledWhileRunning);
    QVERIFY(form->Button1->isEnabled());
    QCOMPARE(watcher.texts(), QStringList{"Falshvorgang beendet!"});
    QVERIFY(!form->isVisible());
    QVERIFY(!QFile::exists(dir + "tools/isp/~tmp.bat"));
    QCOMPARE(other.state(), QProcess::Running);
    QCOMPARE(otherLower.state(), QProcess::Running);
    // Both are ended and waited for here, because destroying a QProcess that is still running
    // gives a warning.
    other.kill();
    otherLower.kill();
    other.waitForFinished();
    otherLower.waitForFinished();
}

void TestUpdater::smokeRunWithRealAvrdude()
{
    QVERIFY2(QFileInfo("/usr/bin/avrdude").isExecutable(), "Debian's avrdude is missing");
    QTemporaryDir temp;
    const QString dir = makeSuite(temp, nullptr);
    // The command names "/dev/null" itself and has no marker, so the chosen terminal does not
    // enter it. A port must still be selected below, or the click would stop at the port message.
    auto form = makeFlasher(dir, {"Smoke|avrdude -p m644 -b 115200 -c avr910 -P /dev/null -e"});
    form->lbUpdate->item(0)->setSelected(true);
    form->cb_Port->setCurrentIndex(0);
    MessageBoxWatcher watcher;
    form->Button1Click();
    QCOMPARE(watcher.texts(), QStringList{"Falshvorgang beendet!"});
    const QString log = form->Memo1->toPlainText();
    // Only two fragments are looked for, since the rest of the output belongs to the installed
    // tool.
    QVERIFY2(log.contains("avrdude") && log.contains("/dev/null"), qPrintable(log));
}

void TestUpdater::drawItem_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("textColour"); // invalid: no text drawn
    QTest::newRow("chosen") << "BUS-IN|avrdude" << true << QColor(34, 34, 34) << QColor(Qt::red);
    QTest::newRow("other") << "BUS-IN|avrdude" << false << QColor(Qt::black) << QColor(Qt::white);
    // Without a bar the name is empty, so the row is drawn with its square but no text.
    QTest::newRow("without bar") << "avrdude -e" << false << QColor(Qt::black) << QColor();
}

void TestUpdater::drawItem()
{
    QFETCH(QString, row);
    QFETCH(bool, selected);
    QFETCH(QColor, background);
    QFETCH(QColor, textColour);
    QTemporaryDir temp;
    TForm3 form(nullptr, {}, temp.path() + "/");
    form.lbUpdate->addItem(row);

    QImage image(321, 50, QImage::Format_RGB32);
    // Blue is none of the expected colours, so a spot left unpainted fails the comparison.
    image.fill(Qt::blue);
    {
        // The painter lives in its own block so that painting has ended before the pixels are
        // read.
        QPainter painter(&image);
        form.lbUpdateDrawItem(&painter, 0, image.rect(), selected);
    }
    QCOMPARE(image.pixelColor(0, 0), QColor(Qt::white));    // outline
    QCOMPARE(image.pixelColor(2, 25), background);           // row
    QCOMPARE(image.pixelColor(5, 5), QColor(68, 68, 68));    // square: 5 in from the edges
    // The row is 50 high and the square keeps 5 away from the edges, so it covers 5 to 44 in both
    // directions, 40 pixels each way.
    QCOMPARE(image.pixelColor(44, 44), QColor(68, 68, 68));  // as wide as high
    QCOMPARE(image.pixelColor(46, 25), background);

    // The name starts 15 pixels right of the square.
    int textPixels = 0;
    // The scan begins right of the square and leaves out the outline. Any pixel that differs from
    // the background counts as text, and the first allowed column is 60: the square ends before
    // 45, plus 15.
    for (int x = 46; x < 319; ++x) {
        for (int y = 2; y < 48; ++y) {
            const QColor c = image.pixelColor(x, y);
            if (c == background)
                continue;
            if (x < 60)
                QFAIL("drawn left of the name's place");
            if (textColour.isValid()) {
                const bool redText = textColour == Qt::red && c.red() > 120 && c.green() < 80 && c.blue() < 80;
                const bool whiteText = textColour == Qt::white && c.red() > 120 && c.green() > 120 && c.blue() > 120;
                // Smoothed glyph edges blend into the background, so darker pixels are accepted.
                // Bright ones must have the expected text colour.
                QVERIFY2(redText || whiteText || c.red() < 120, qPrintable(c.name()));
            }
            ++textPixels;
        }
    }
    QCOMPARE(textPixels > 0, textColour.isValid());
}

namespace {

// A paint device that keeps each run of text drawn on it, where it was drawn
// and in which font; its resolution is that of the widget it stands in for.
class TextRecorder : public QPaintDevice
{
public:
    // The widget is borrowed, not owned, and must outlive the recorder, because the resolution is
    // read from it on each query.
    explicit TextRecorder(const QWidget *like) : m_like(like) {}
    struct Run {
        QPointF at;
        QString text;
        QFont font;
    };
    QPaintEngine *paintEngine() const override { return &m_engine; }
    QList<Run> runs() const { return m_engine.runs; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
        case PdmHeight:
            return 2000;
        case PdmDpiX:
            // Font sizes in points become pixels through the device's resolution. With the
            // widget's own values, text is measured and wrapped here as it is in the window.
            return m_like->logicalDpiX();
        case PdmDpiY:
            return m_like->logicalDpiY();
        case PdmPhysicalDpiX:
            return m_like->physicalDpiX();
        case PdmPhysicalDpiY:
            return m_like->physicalDpiY();
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatioScaled:
            // Qt reads this metric as the pixel ratio times a fixed scale. Returning the scale
            // alone means a ratio of 1, in agreement with the default below.
            return int(devicePixelRatioFScale());
        default:
            return 1;
        }
    }

private:
    struct Engine : QPaintEngine {
        // Claiming every feature keeps QPainter from emulating missing ones, so text arrives in
        // drawTextItem() as text.
        Engine() : QPaintEngine(AllFeatures) {}
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &) override {}
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        void drawTextItem(const QPointF &at, const QTextItem &item) override
        {
            // Text and font are copied because the item is valid only during the call.
            runs.append({at, item.text(), item.font()});
        }
        Type type() const override { return User; }
        QList<Run> runs;
    };
    const QWidget *m_like;
    // Mutable because paintEngine() is const but has to hand out a pointer through which the
    // engine is changed.
    mutable Engine m_engine;
};

} // namespace

// Every name of the shipped firmware list is drawn whole inside its row of
// the list as the window shows it: a long one goes on to a second line.
void TestUpdater::longNamesAreDrawnWhole()
{
    QTemporaryDir temp;
    TForm3 form(nullptr, {}, temp.path() + "/");
    form.LoadFirmwareList(QStringLiteral(KALVO_TEST_SOURCE_DIR "/updater/data/update.txt"));
    // The fixed count also ensures that the loop below has rows to check; an empty list would
    // otherwise pass.
    QCOMPARE(form.lbUpdate->count(), 7);
    form.show();
    // The row sizes read below are those of the window as shown, so it has to be on screen first.
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    for (int i = 0; i < form.lbUpdate->count(); ++i) {
        const QString name = FirmwareEntryName(form.lbUpdate->item(i)->text());
        // The row is moved to the origin, so just its size matters and rows further down are
        // measured like the first.
        const QRect row(QPoint(0, 0), form.lbUpdate->visualItemRect(form.lbUpdate->item(i)).size());
        TextRecorder device(form.lbUpdate->viewport());
        {
            QPainter painter(&device);
            form.lbUpdateDrawItem(&painter, i, row, false);
        }
        QStringList words;
        for (const TextRecorder::Run &run : device.runs()) {
            const QFontMetricsF metrics(run.font, &device);
            // QRect::right() is the last column inside: a row 100 wide from 0 gives 99, so the
            // true edge is one more. The same holds for bottom().
            QVERIFY2(run.at.x() + metrics.horizontalAdvance(run.text) <= row.right() + 1, qPrintable(run.text));
            // The recorded position lies on the baseline, so the descent is added to reach the
            // lowest part of the letters.
            QVERIFY2(run.at.y() + metrics.descent() <= row.bottom() + 1, qPrintable(run.text));
            words += run.text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        }
        // A wrapped name arrives as several runs. Joining their words with single blanks restores
        // it, and a missing or cut word shows up as a difference.
        QCOMPARE(words.join(QLatin1Char(' ')), name);
    }
}

void TestUpdater::startFormWithoutListThenStart()
{
    QTemporaryDir temp;
    const QString dir = makeSuite(temp, nullptr);
    QDir::setCurrent(temp.path());
    int flashers = 0;
    QStringList shownRows;
    auto factory = [&](QWidget *owner) {
        ++flashers;
        return new TForm3(owner, {m_pty.path}, dir);
    };

    MessageBoxWatcher watcher;
    // The flasher opens as a modal window within the click on "Start". It has to be read and
    // closed from here, because the click does not return before that.
    watcher.onOtherModal = [&](QWidget *modal) {
        if (auto *flasher = qobject_cast<TForm3 *>(modal)) {
            for (int i = 0; i < flasher->lbUpdate->count(); ++i)
                shownRows << flasher->lbUpdate->item(i)->text();
            flasher->close();
        }
    };
    // The list is already read during construction, so the error box comes up here, and the
    // watcher must be in place before this.
    TForm2 form(nullptr, factory);

    // Without "update.txt" the default error box reports the file, and the start form stays.
    QCOMPARE(watcher.boxes.size(), 1);
    QCOMPARE(watcher.boxes.first().icon, QMessageBox::Critical);
    const QString path = QDir(temp.path()).absoluteFilePath("update.txt");
    QVERIFY2(watcher.boxes.first().text.startsWith("Datei " + path + " kann nicht geöffnet werden. "),
             qPrintable(watcher.boxes.first().text));
    QVERIFY(watcher.boxes.first().text.endsWith('.'));
    QVERIFY(!ApplicationTerminated());
    QCOMPARE(form.windowTitle(), QStringLiteral("HAHA!!"));
    QCOMPARE(form.Button1->text(), QStringLiteral("Start"));
    form.show();

    // "Start" opens a new flasher window with the list; closing it ends the program.
    QVERIFY(writeFile(temp.path() + "/update.txt", "A|avrdude -e\nB|avrdude -p m8\n"));
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    QCOMPARE(flashers, 2);
    // The rows come from the file written after the first failure, so the list is read again on
    // "Start" without a new start form.
    QCOMPARE(shownRows, (QStringList{"A|avrdude -e", "B|avrdude -p m8"}));
    QVERIFY(!form.isVisible());
    QVERIFY(ApplicationTerminated());
}

// Supplies main() with the application object that the widgets need. The generated include after
// it is required because the class with Q_OBJECT is declared in a source file.
QTEST_MAIN(TestUpdater)
#include "tst_updater.moc"
