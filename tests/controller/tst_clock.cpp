// The clock the blocks read: the system clock in the zone of the machine,
// and the fixed clock of the tests, whose epoch time must follow its local
// time through every step.
#include "clock.h"

#include <QtTest>

#include <ctime>

namespace {

void useZone(const QByteArray &tz)
{
    qputenv("TZ", tz);
    tzset();
}

// The system time the clock reads while a test runs.
qint64 systemMs = 0;
qint64 readSystemMs() { return systemMs; }

} // namespace

class TestClock : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        hadZone = qEnvironmentVariableIsSet("TZ");
        zone = qgetenv("TZ");
    }

    void cleanup()
    {
        Clock::useSystemClock();
        Clock::setSystemSource(nullptr);
        if (hadZone)
            qputenv("TZ", zone);
        else
            qunsetenv("TZ");
        tzset();
    }

    void systemTimeIsLocalTime_data()
    {
        QTest::addColumn<QByteArray>("tz");
        QTest::addColumn<QDateTime>("start"); // in UTC; each row starts in a second of its own
        QTest::newRow("UTC") << QByteArray("UTC0") << QDateTime(QDate(2026, 12, 27), QTime(23, 59, 59, 500), Qt::UTC);
        QTest::newRow("half hour east") << QByteArray("IST-5:30")
                                        << QDateTime(QDate(2026, 6, 1), QTime(18, 29, 59, 500), Qt::UTC);
        QTest::newRow("half hour west") << QByteArray("NST+3:30")
                                        << QDateTime(QDate(2026, 6, 2), QTime(3, 29, 59, 500), Qt::UTC);
        QTest::newRow("summer time rule") << QByteArray("CET-1CEST,M3.5.0,M10.5.0/3")
                                          << QDateTime(QDate(2026, 3, 29), QTime(0, 59, 59, 500), Qt::UTC);
    }

    // Each reading in local time, across midnight or the change to summer
    // time, though the zone is looked up only once per second.
    void systemTimeIsLocalTime()
    {
        QFETCH(QByteArray, tz);
        QFETCH(QDateTime, start);
        useZone(tz);
        Clock::setSystemSource(&readSystemMs);
        for (int step = 0; step < 20; ++step) {
            systemMs = start.toMSecsSinceEpoch() + step * 60;
            const QDateTime expected = QDateTime::fromMSecsSinceEpoch(systemMs, Qt::LocalTime);
            QCOMPARE(Clock::currentTime(), expected.time());
            QCOMPARE(Clock::currentDate(), expected.date());
            QCOMPARE(Clock::currentDateTime(), expected);
            QCOMPARE(Clock::currentMSecsSinceEpoch(), systemMs);
        }
    }

    void fixedEpochFollowsLocalTime()
    {
        useZone("CET-1CEST,M3.5.0,M10.5.0/3");
        // Just before the clocks go forward: 02:00 local does not exist.
        Clock::setFixed(QDateTime(QDate(2026, 3, 29), QTime(1, 59, 58)));
        const qint64 start = Clock::currentMSecsSinceEpoch();
        Clock::advanceMSecs(1500);
        Clock::advanceMicroseconds(600250);
        QCOMPARE(Clock::currentDateTime().time(), QTime(3, 0, 0, 100));
        QCOMPARE(Clock::currentTime(), QTime(3, 0, 0, 100));
        QCOMPARE(Clock::currentMSecsSinceEpoch(), start + 2100);
        QCOMPARE(Clock::currentMSecsSinceEpoch(), Clock::currentDateTime().toMSecsSinceEpoch());
        QCOMPARE(Clock::currentEpochMicroseconds(), (start + 2100) * 1000 + 250);

        Clock::setFixed(QDateTime(QDate(2026, 10, 25), QTime(12, 0)));
        QCOMPARE(Clock::currentMSecsSinceEpoch(), Clock::currentDateTime().toMSecsSinceEpoch());
        QCOMPARE(Clock::currentTime(), QTime(12, 0));
        QCOMPARE(Clock::currentDate(), QDate(2026, 10, 25));
    }

    void msecsAcrossMidnight_data()
    {
        QTest::addColumn<QTime>("from");
        QTest::addColumn<QTime>("to");
        QTest::addColumn<qint64>("ms");
        QTest::newRow("later") << QTime(7, 59, 0) << QTime(8, 0, 1, 5) << qint64(61005);
        QTest::newRow("same") << QTime(12, 0) << QTime(12, 0) << qint64(0);
        QTest::newRow("across midnight") << QTime(23, 59, 59, 500) << QTime(0, 0, 0, 250) << qint64(750);
        QTest::newRow("from midnight") << QTime(0, 0) << QTime(23, 59, 59, 999) << qint64(86399999);
        QTest::newRow("from invalid") << QTime() << QTime(8, 0) << qint64(0);
        QTest::newRow("to invalid") << QTime(8, 0) << QTime(25, 0) << qint64(0);
    }

    void msecsAcrossMidnight()
    {
        QFETCH(QTime, from);
        QFETCH(QTime, to);
        QFETCH(qint64, ms);
        QCOMPARE(Clock::msecsAcrossMidnight(from, to), ms);
    }

private:
    bool hadZone = false;
    QByteArray zone;
};

QTEST_GUILESS_MAIN(TestClock)
#include "tst_clock.moc"
