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

qint64 msecsBetween(const QTime &a, const QTime &b)
{
    const qint64 d = qAbs(a.msecsTo(b));
    return qMin(d, 24 * 3600 * 1000 - d); // across midnight
}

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
        if (hadZone)
            qputenv("TZ", zone);
        else
            qunsetenv("TZ");
        tzset();
    }

    void systemTimeIsLocalTime_data()
    {
        QTest::addColumn<QByteArray>("tz");
        QTest::newRow("UTC") << QByteArray("UTC0");
        QTest::newRow("half hour east") << QByteArray("IST-5:30");
        QTest::newRow("half hour west") << QByteArray("NST+3:30");
        QTest::newRow("summer time rule") << QByteArray("CET-1CEST,M3.5.0,M10.5.0/3");
    }

    void systemTimeIsLocalTime()
    {
        QFETCH(QByteArray, tz);
        useZone(tz);
        // The clock looks the zone up once per second: start in a new one.
        const qint64 second = QDateTime::currentMSecsSinceEpoch() / 1000;
        QTRY_VERIFY(QDateTime::currentMSecsSinceEpoch() / 1000 != second);
        for (int i = 0; i < 20; ++i) {
            const QTime expected = QTime::currentTime();
            const QTime time = Clock::currentTime();
            QVERIFY2(msecsBetween(expected, time) < 50,
                     qPrintable(expected.toString("HH:mm:ss.zzz") + " / " + time.toString("HH:mm:ss.zzz")));
            QTest::qWait(60);
        }
        const QDate today = QDate::currentDate();
        QVERIFY(Clock::currentDate() == today || Clock::currentDate() == today.addDays(1));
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
        QCOMPARE(Clock::currentMSecsSinceEpoch(), start + 2100);
        QCOMPARE(Clock::currentMSecsSinceEpoch(), Clock::currentDateTime().toMSecsSinceEpoch());
        QCOMPARE(Clock::currentEpochMicroseconds(), (start + 2100) * 1000 + 250);

        Clock::setFixed(QDateTime(QDate(2026, 10, 25), QTime(12, 0)));
        QCOMPARE(Clock::currentMSecsSinceEpoch(), Clock::currentDateTime().toMSecsSinceEpoch());
        QCOMPARE(Clock::currentTime(), QTime(12, 0));
        QCOMPARE(Clock::currentDate(), QDate(2026, 10, 25));
    }

private:
    bool hadZone = false;
    QByteArray zone;
};

QTEST_GUILESS_MAIN(TestClock)
#include "tst_clock.moc"
