/*
 * Checks the GPIO block against a folder of plain files that stands in for the GPIO tree. init
 * creates one folder per pin, redirects the GPIO and config roots and freezes Clock, so time moves
 * just when a test advances it. The block's constructor reads the settings and writes "0" to the
 * value files; tests therefore write settings before building the block and prepare value files
 * afterwards. Then they call execute by hand and compare files and outputs.
 */
#include "blockfactory.h"
#include "clock.h"
#include "logicmodul_gpio.h"
#include "systempaths.h"

#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Position gives the channel: channel k uses pins[k - 1], so channel 1 is pin 7, channel 3 is pin
// 9 and channel 21 is pin 26. The order matters, because setup expects the exports in this
// sequence.
const QList<int> pins{7, 8, 9, 10, 11, 17, 18, 22, 23, 24, 25, 27, 5, 6, 12, 13, 16, 19, 20, 21, 26};

} // namespace

class TestGpio : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void setup_data();
    void setup();
    void outputsWriteOnChange();
    void inputReading_data();
    void inputReading();
    void pollInterval_data();
    void pollInterval();

private:
    QString valueFile(int pin) const { return gpioDir() + "/gpio" + QString::number(pin) + "/value"; }
    QString gpioDir() const { return m_dir->path() + "/gpio"; }
    void writeSettings(const QByteArray &content);
    void writeText(const QString &path, const QByteArray &text);
    QByteArray readText(const QString &path);
    // cleanup leaves the folder in place; the next init replaces it, which deletes the old one.
    QScopedPointer<QTemporaryDir> m_dir;
};

void TestGpio::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
    SystemPaths::setGpioRoot(gpioDir());
    SystemPaths::setConfigRoot(m_dir->path() + "/cfg");
    QVERIFY(QDir().mkpath(m_dir->path() + "/cfg"));
    for (int pin : pins)
        QVERIFY(QDir().mkpath(gpioDir() + "/gpio" + QString::number(pin)));
    // With a running clock, a slow machine could pass the 100 ms poll limit between two calls and
    // change the results.
    Clock::setFixed(QDateTime(QDate(2020, 5, 4), QTime(12, 0)));
}

void TestGpio::cleanup()
{
    Clock::useSystemClock();
    SystemPaths::restoreDefaults();
}

void TestGpio::writeSettings(const QByteArray &content) { writeText(SystemPaths::configFile("gpio"), content); }

// A failed QVERIFY marks the test as failed but returns from this helper alone, so the caller
// carries on. The file is closed on leaving, so the text is on disk before the block reads it.
void TestGpio::writeText(const QString &path, const QByteArray &text)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// The marker "<missing>" tells an absent file from an empty one; outputsWriteOnChange relies on
// it.
QByteArray TestGpio::readText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void TestGpio::setup_data()
{
    QTest::addColumn<QByteArray>("settings"); // null: no settings file
    QTest::addColumn<QList<int>>("outputs");
    QTest::newRow("channel 3 out") << QByteArray("[gpio]\nch3=out\n") << QList<int>{3};
    // The setting is case-sensitive: OUT is not taken as out, and the channel stays an input.
    QTest::newRow("upper case is an input") << QByteArray("[gpio]\nch3=OUT\n") << QList<int>{};
    QTest::newRow("first and last") << QByteArray("[gpio]\nch1=out\nch21=out\nch2=in\n") << QList<int>{1, 21};
    // A null array makes setup skip writing the file, unlike an empty one, which would create an
    // empty file.
    QTest::newRow("no settings file") << QByteArray() << QList<int>{};
}

// The constructor exports every pin (in channel order), sets its direction
// and writes "0" to its value file.
void TestGpio::setup()
{
    QFETCH(QByteArray, settings);
    QFETCH(QList<int>, outputs);
    if (!settings.isNull())
        writeSettings(settings);

    // The export file is a pipe so that every single write is seen.
    const QByteArray exportPath = QFile::encodeName(gpioDir() + "/export");
    QCOMPARE(mkfifo(exportPath.constData(), 0600), 0);
    // Opening for both reading and writing keeps a reader present, so the block's own open does
    // not hang. O_NONBLOCK makes read return -1 once the pipe is empty, which ends the loop below.
    const int fd = open(exportPath.constData(), O_RDWR | O_NONBLOCK);
    QVERIFY(fd >= 0);
    auto closeFd = qScopeGuard([fd] { close(fd); });

    QScopedPointer<LogicModul> made(createLogicModul("GPIO", "GPIO1", 0, 0));
    auto *block = qobject_cast<LogicModul_GPIO *>(made.data());
    QVERIFY(block);
    QCOMPARE(block->typeName(), QString("GPIO"));
    QCOMPARE(block->inputCount, 21);
    QCOMPARE(block->outputCount, 21);
    QCOMPARE(block->descriptors.size(), 21);
    QCOMPARE(block->descriptors.last()->key, QString("NAME21"));
    QCOMPARE(block->descriptors.last()->label, QString("Bezeichnung Port 21"));

    QByteArray exported;
    char buffer[512];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0)
        exported.append(buffer, int(n));
    QByteArray expected;
    // The numbers are joined without separators, 7891011 and so on, so a line feed written after a
    // pin number would fail the comparison.
    for (int pin : pins)
        expected += QByteArray::number(pin);
    QCOMPARE(exported, expected);

    for (int k = 1; k <= 21; ++k) {
        const QString dir = gpioDir() + "/gpio" + QString::number(pins.at(k - 1));
        const bool out = outputs.contains(k);
        QCOMPARE(block->isOutputChannel(k), out);
        QCOMPARE(readText(dir + "/direction"), QByteArray(out ? "out" : "in"));
        QCOMPARE(readText(dir + "/value"), QByteArray("0"));
    }
}

void TestGpio::outputsWriteOnChange()
{
    writeSettings("[gpio]\nch3=out\n");
    LogicModul_GPIO block("GPIO1", 0, 0);
    // The constructor has just written these files. With them removed, a value file that exists
    // later proves a new write.
    for (int pin : pins)
        QVERIFY(QFile::remove(valueFile(pin)));

    // Input 3 goes 0, 1, 1, 0: pin 9 is written at the second and the fourth
    // tick only. A value file that reappears shows a write.
    const QList<bool> ticks{false, true, true, false};
    // The first tick writes nothing because 0 is what the constructor already wrote; the third
    // repeats the 1.
    const QList<QByteArray> written{"<missing>", "1", "<missing>", "0"};
    for (int i = 0; i < ticks.size(); ++i) {
        block.input(2)->setValue(ticks.at(i));
        block.execute();
        // 500 ms is well past the poll interval, so a tick without a write is due to the unchanged
        // input and not to the timing.
        Clock::advanceMSecs(500);
        QCOMPARE(readText(valueFile(9)), written.at(i));
        QFile::remove(valueFile(9));
    }
    // Input channels never write their pins, and an output channel never
    // sets the block's output.
    for (int pin : pins)
        QVERIFY2(!QFile::exists(valueFile(pin)), qPrintable(QString::number(pin)));
    // Channel 3 had its input on for two ticks, yet its output stays 0.
    QCOMPARE(block.output(2)->value(), 0.0);
}

// The reading is inverted: a 1 in the file gives output 0, and other readable text gives 1. In the
// readable rows "before" is the opposite of "after", so a block that did nothing would fail.
void TestGpio::inputReading_data()
{
    QTest::addColumn<QByteArray>("content"); // null: no value file
    QTest::addColumn<double>("before");
    QTest::addColumn<double>("after");
    QTest::newRow("1 with line feed") << QByteArray("1\n") << 1.0 << 0.0;
    QTest::newRow("0") << QByteArray("0") << 0.0 << 1.0;
    QTest::newRow("spaces around 1") << QByteArray(" 1 \n") << 1.0 << 0.0;
    QTest::newRow("other text") << QByteArray("x") << 0.0 << 1.0;
    // Without a file the output keeps its value, shown from both 0 and 1.
    QTest::newRow("unreadable keeps 0") << QByteArray() << 0.0 << 0.0;
    QTest::newRow("unreadable keeps 1") << QByteArray() << 1.0 << 1.0;
}

void TestGpio::inputReading()
{
    QFETCH(QByteArray, content);
    QFETCH(double, before);
    LogicModul_GPIO block("GPIO1", 0, 0);
    // The constructor created this file, so it is removed for the rows that need it missing. Pin 7
    // belongs to output(0).
    QFile::remove(valueFile(7));
    if (!content.isNull())
        writeText(valueFile(7), content);
    block.output(0)->setValue(before);
    block.execute();
    QTEST(block.output(0)->value(), "after");
}

// The limit is strict: exactly 100 ms does not poll, 101 ms does. It applies in both directions,
// so a clock set back by more than that does not stop the polling.
void TestGpio::pollInterval_data()
{
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<bool>("polled");
    QTest::newRow("10 ms") << qint64(10) << false;
    QTest::newRow("100 ms") << qint64(100) << false;
    QTest::newRow("101 ms") << qint64(101) << true;
    QTest::newRow("clock back 100 ms") << qint64(-100) << false;
    QTest::newRow("clock back 101 ms") << qint64(-101) << true;
}

void TestGpio::pollInterval()
{
    QFETCH(qint64, offset);
    QFETCH(bool, polled);
    LogicModul_GPIO block("GPIO1", 0, 0);
    writeText(valueFile(7), "1");
    block.execute(); // the first execute polls
    QCOMPARE(block.output(0)->value(), 0.0);
    // If polled, the 0 turns the output to 1; if not, the 0.0 from the first poll remains.
    writeText(valueFile(7), "0");
    // The clock stood still since the first execute, so offset is the exact time between the two
    // calls.
    Clock::advanceMSecs(offset);
    block.execute();
    QCOMPARE(block.output(0)->value(), polled ? 1.0 : 0.0);
}

QTEST_MAIN(TestGpio)
#include "tst_gpio.moc"
