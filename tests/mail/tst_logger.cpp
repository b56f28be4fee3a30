/*
 * Tests the LOGGER block, which writes its eight inputs as rows of a CSV file per day below the
 * logger folder of the usb root. init() gives each test a new temporary usb root and a fixed
 * clock, so time moves only where a test moves it and whole files can be compared byte by byte.
 * Most tests follow one order: closeFiles(), more than 10000 ms on the clock, a changed input,
 * then execute(). Without that first call the block stays silent.
 */
#include "blockfactory.h"
#include "clock.h"
#include "logicmodul_logger.h"
#include "systempaths.h"

#include <QDirIterator>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The milliseconds show up in the expected rows: 14:03:27.512 plus 10001 ms is 14:03:37.513.
const QDateTime start(QDate(2015, 7, 8), QTime(14, 3, 27, 512));

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every file below dir, relative to it.
QStringList filesBelow(const QString &dir)
{
    QStringList files;
    QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(dir).relativeFilePath(it.next());
    // QDirIterator promises no order, so the list is sorted to be comparable with a literal one.
    files.sort();
    return files;
}

} // namespace

class TestLogger : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void construction();
    void silentWithoutCloseFiles();
    void quietTimeAfterCloseFiles_data();
    void quietTimeAfterCloseFiles();
    void fileFormat();
    void newDayNewFile();
    void missingFolderAndRemovedStick();
    void unsafeIdWritesNothing_data();
    void unsafeIdWritesNothing();

private:
    QString loggerDir() const { return m_dir->path() + "/logger"; }
    QScopedPointer<QTemporaryDir> m_dir;
};

void TestLogger::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
    SystemPaths::setUsbRoot(m_dir->path());
    // The block does not make the logger folder itself and writes nothing without it, as
    // missingFolderAndRemovedStick() checks.
    QVERIFY(QDir().mkpath(loggerDir()));
    Clock::setFixed(start);
}

void TestLogger::cleanup()
{
    // Clock and paths are global to the process. Qt Test runs cleanup() after a failed test too,
    // so the next one does not inherit them.
    Clock::useSystemClock();
    SystemPaths::restoreDefaults();
}

void TestLogger::construction()
{
    QScopedPointer<LogicModul> block(createLogicModul("LOGGER", "LOGGER1", 0, 0));
    QVERIFY(block);
    QCOMPARE(block->typeName(), QString("LOGGER"));
    QCOMPARE(block->inputCount, 8);
    QCOMPARE(block->outputCount, 0);
    QCOMPARE(block->descriptors.size(), 8);
    for (int k = 0; k < 8; ++k) {
        QCOMPARE(block->input(k)->type(), 1);
        QCOMPARE(block->descriptors.at(k)->key, "NAME" + QString::number(k + 1));
        QCOMPARE(block->descriptors.at(k)->label, "Channel " + QString::number(k + 1) + " Bezeichnung");
        QCOMPARE(block->descriptors.at(k)->kind, 0);
    }
}

void TestLogger::silentWithoutCloseFiles()
{
    LogicModul_LOGGER block("LOGGER1", 0, 0);
    // The clock moves 50 s in all, well past the 10 s quiet time, so the silence can only come
    // from the missing closeFiles().
    for (int i = 0; i < 50; ++i) {
        block.input(0)->setValue(double(i));
        block.execute();
        Clock::advanceMSecs(1000);
    }
    QVERIFY(filesBelow(m_dir->path()).isEmpty());
    // filesBelow() lists files only; this also catches an empty folder made for the block.
    QVERIFY(QDir(loggerDir()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

void TestLogger::quietTimeAfterCloseFiles_data()
{
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<bool>("written");
    // The limit itself is still quiet: 10000 ms writes nothing, 10001 ms does. The distance counts
    // in both directions, so a clock set back by more than 10 s does not keep the block silent.
    QTest::newRow("10000 ms") << qint64(10000) << false;
    QTest::newRow("10001 ms") << qint64(10001) << true;
    QTest::newRow("clock set back 10000 ms") << qint64(-10000) << false;
    QTest::newRow("clock set back 10001 ms") << qint64(-10001) << true;
}

void TestLogger::quietTimeAfterCloseFiles()
{
    QFETCH(qint64, offset);
    QFETCH(bool, written);
    LogicModul_LOGGER block("LOGGER1", 0, 0);
    block.closeFiles();
    Clock::advanceMSecs(offset);
    block.input(0)->setValue(1.0);
    block.execute();
    const QString path = block.filePathFor(Clock::currentDateTime());
    QCOMPARE(QFile::exists(path), written);

    // A change inside the quiet time is lost for good, even when the value stays.
    if (!written) {
        // Now 15000 ms away from closeFiles() in either direction, so the quiet time is over and
        // only the lack of a new change keeps the file from being made. The date is still the
        // same, so path stays valid.
        Clock::advanceMSecs(offset > 0 ? 5000 : -5000);
        block.execute();
        QVERIFY(!QFile::exists(path));
    }
}

void TestLogger::fileFormat()
{
    LogicModul_LOGGER block("LOGGER1", 0, 0);
    block.setOption("NAME1", "Aussen");
    block.setOption("NAME2", "Innen");
    block.setOption("NAME8", QString::fromUtf8("Küche"));
    block.closeFiles();
    Clock::setFixed(start.addMSecs(10001));

    block.input(0)->setValue(21.5);
    block.input(1)->setValue(-3.0);
    block.execute();
    Clock::advanceMSecs(10);
    block.execute(); // nothing changed: no row
    Clock::advanceMSecs(10);
    block.input(7)->setValue(0.125);
    block.execute();

    const QString path = loggerDir() + "/LOGGER1/2015/07/LOGGER1_2015_07_08.csv";
    QCOMPARE(block.filePathFor(Clock::currentDateTime()), path);
    // The header is Latin-1, with ü as the single byte FC, and unnamed channels leave empty
    // fields. The literal is split after \xfc because the c of "che" is a hex digit and would be
    // read as part of the escape.
    QByteArray expected = "Datum;Aussen;Innen;;;;;;K\xfc" "che\n"
                          "2015-07-08 14:03:37.513;21.500000;-3.000000;0.000000;0.000000;0.000000;0.000000;"
                          "0.000000;0.000000\n"
                          "2015-07-08 14:03:37.533;21.500000;-3.000000;0.000000;0.000000;0.000000;0.000000;"
                          "0.000000;0.125000\n";
    QCOMPARE(readAll(path), expected); // flushed after every row

    // closeFiles closes; the next row after the quiet time reopens the same
    // file for appending and writes a further header.
    block.closeFiles();
    QVERIFY(!block.isFileOpen());
    // The last row was at 14:03:37.533, so 10001 ms later gives the 14:03:47.534 of the next one.
    Clock::advanceMSecs(10001);
    block.input(0)->setValue(22.0);
    block.execute();
    expected += "Datum;Aussen;Innen;;;;;;K\xfc" "che\n"
                "2015-07-08 14:03:47.534;22.000000;-3.000000;0.000000;0.000000;0.000000;0.000000;0.000000;0.125000\n";
    QCOMPARE(readAll(path), expected);
    QCOMPARE(filesBelow(m_dir->path()), QStringList{"logger/LOGGER1/2015/07/LOGGER1_2015_07_08.csv"});
}

void TestLogger::newDayNewFile()
{
    Clock::setFixed(QDateTime(QDate(2015, 7, 31), QTime(23, 59, 40)));
    LogicModul_LOGGER block("LOG", 0, 0);
    block.closeFiles();
    // 19999 ms is also past the quiet time, so this first row is written.
    Clock::advanceMSecs(19999); // 23:59:59.999
    block.input(2)->setValue(1.0);
    block.execute();
    Clock::advanceMSecs(2); // past midnight, into a new month
    // No closeFiles() in between: the change of day alone switches the file, and the new one
    // starts at once with its own header, without another quiet time.
    block.input(2)->setValue(2.0);
    block.execute();

    QCOMPARE(filesBelow(loggerDir()),
             (QStringList{"LOG/2015/07/LOG_2015_07_31.csv", "LOG/2015/08/LOG_2015_08_01.csv"}));
    QCOMPARE(readAll(loggerDir() + "/LOG/2015/07/LOG_2015_07_31.csv"),
             QByteArray("Datum;;;;;;;;\n"
                        "2015-07-31 23:59:59.999;0.000000;0.000000;1.000000;0.000000;0.000000;0.000000;0.000000;"
                        "0.000000\n"));
    QCOMPARE(readAll(loggerDir() + "/LOG/2015/08/LOG_2015_08_01.csv"),
             QByteArray("Datum;;;;;;;;\n"
                        "2015-08-01 00:00:00.001;0.000000;0.000000;2.000000;0.000000;0.000000;0.000000;0.000000;"
                        "0.000000\n"));
}

void TestLogger::missingFolderAndRemovedStick()
{
    QVERIFY(QDir(loggerDir()).removeRecursively());
    LogicModul_LOGGER block("LOGGER1", 0, 0);
    block.closeFiles();
    Clock::advanceMSecs(20000);
    block.input(0)->setValue(1.0);
    block.execute();
    QVERIFY(!block.isFileOpen());
    QVERIFY(filesBelow(m_dir->path()).isEmpty()); // no folder is made without the logger folder

    QVERIFY(QDir().mkpath(loggerDir()));
    // The clock need not move again, as the quiet time has already passed; the new value supplies
    // the change to be logged.
    block.input(0)->setValue(2.0);
    block.execute();
    QVERIFY(block.isFileOpen());

    // The stick goes away: the file is closed at the next step, change or not.
    QVERIFY(QDir(loggerDir()).removeRecursively());
    block.execute();
    QVERIFY(!block.isFileOpen());

    QVERIFY(QDir().mkpath(loggerDir()));
    block.input(0)->setValue(3.0);
    block.execute();
    const QByteArray content = readAll(block.filePathFor(Clock::currentDateTime()));
    QVERIFY(content.startsWith("Datum;;;;;;;;\n"));
    // One header and the row for 3.0. The row for 2.0 went away with the removed folder.
    QCOMPARE(content.count('\n'), 2);
}

void TestLogger::unsafeIdWritesNothing_data()
{
    QTest::addColumn<QString>("id");
    QTest::newRow("parent") << "..";
    // From usb/logger this path leads to "escape" directly in the temporary directory, where
    // filesBelow() would find it.
    QTest::newRow("climbs out") << "../../escape";
    QTest::newRow("sub folder") << "a/b";
    QTest::newRow("absolute") << "/tmp/x";
}

void TestLogger::unsafeIdWritesNothing()
{
    QFETCH(QString, id);
    // The usb root one level down, so that ".." would still land in the temp dir.
    SystemPaths::setUsbRoot(m_dir->path() + "/usb");
    QVERIFY(QDir().mkpath(m_dir->path() + "/usb/logger"));
    LogicModul_LOGGER block(id, 0, 0);
    block.closeFiles();
    Clock::advanceMSecs(20000);
    block.input(0)->setValue(1.0);
    block.execute();
    // A file at /tmp/x would lie outside the temporary directory and escape the search below; the
    // open file would still show here.
    QVERIFY(!block.isFileOpen());
    QVERIFY(filesBelow(m_dir->path()).isEmpty());
    QCOMPARE(QDir(m_dir->path() + "/usb/logger").entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

QTEST_MAIN(TestLogger)
#include "tst_logger.moc"
