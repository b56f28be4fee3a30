/*
 * Checks how a Port stores values and announces changes, and how OptionValue reads numbers from
 * text. The port tests write through setValue, then look at the stored value, a QSignalSpy on
 * valueChanged and, in places, the time of the last change. The first constructor argument is the
 * port type: 0 stores only 0 or 1, while 1 keeps the number as written. Ports are local to a test,
 * but Clock's setting is shared by the whole process.
 */
#include "clock.h"
#include "optionvalue.h"
#include "port.h"

#include <QSignalSpy>
#include <QtTest>
#include <cmath>

class TestPort : public QObject
{
    Q_OBJECT
private slots:
    void newPort();
    void digitalStoresZeroOrOne_data();
    void digitalStoresZeroOrOne();
    void analogNotifiesOnlyOnChange();
    void nanAlwaysNotifies();
    void forceNotifyIsOneShot();
    void boolFormAndSetType();
    void unknownTypeChangesNothing();
    void lastChangeFollowsNotification();
    void optionTexts_data();
    void optionTexts();
};

void TestPort::newPort()
{
    Port p(1, 0);
    QCOMPARE(p.value(), 0.0);
    QVERIFY(!p.isConnected());
    QVERIFY(!p.forceNotify);
    QVERIFY(p.lastChange().isValid());
    QCOMPARE(p.flag(), 0);
    QCOMPARE(Port(0, 1).flag(), 1);
}

void TestPort::digitalStoresZeroOrOne_data()
{
    QTest::addColumn<QList<double>>("writes");
    QTest::addColumn<QList<double>>("stored");
    QTest::addColumn<int>("notifications");
    // The port starts at 0, so 0.3 is a change to 1, 5 is the same 1 again and sends nothing, and
    // -0.0 equals zero and makes the second change.
    QTest::newRow("0.3 then 5 then -0") << QList<double>{0.3, 5.0, -0.0} << QList<double>{1, 1, 0} << 2;
    QTest::newRow("0.2 then 7") << QList<double>{0.2, 7} << QList<double>{1, 1} << 1;
    // NaN is not equal to zero and so becomes 1. The second NaN then meets a stored 1 and sends
    // nothing, unlike on a port of type 1.
    QTest::newRow("nan stores 1") << QList<double>{NAN, NAN} << QList<double>{1, 1} << 1;
    QTest::newRow("inf stores 1") << QList<double>{INFINITY, 0} << QList<double>{1, 0} << 2;
    QTest::newRow("zero again") << QList<double>{0} << QList<double>{0} << 0;
}

void TestPort::digitalStoresZeroOrOne()
{
    QFETCH(QList<double>, writes);
    QFETCH(QList<double>, stored);
    QFETCH(int, notifications);
    Port p(0, 0);
    QSignalSpy spy(&p, &Port::valueChanged);
    for (int i = 0; i < writes.size(); ++i) {
        p.setValue(writes[i]);
        QCOMPARE(p.value(), stored[i]);
    }
    QCOMPARE(spy.count(), notifications);
    if (notifications)
        QCOMPARE(spy.first().first().value<Port *>(), &p);
}

void TestPort::analogNotifiesOnlyOnChange()
{
    Port p(1, 0);
    // Written before the spy exists, so the change from 0 to 2.5 is not counted.
    p.setValue(2.5);
    QSignalSpy spy(&p, &Port::valueChanged);
    p.setValue(2.5);
    QCOMPARE(spy.count(), 0);
    p.setValue(2.5000001);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(p.value(), 2.5000001);
}

void TestPort::nanAlwaysNotifies()
{
    Port p(1, 0);
    QSignalSpy spy(&p, &Port::valueChanged);
    // NaN differs even from itself, so a repeated NaN still counts as a change and both writes
    // send a signal.
    p.setValue(NAN);
    p.setValue(NAN);
    QCOMPARE(spy.count(), 2);
    QVERIFY(std::isnan(p.value()));
    QVERIFY(p.isTrue());
    p.setValue(-0.0);
    QVERIFY(!p.isTrue());
}

void TestPort::forceNotifyIsOneShot()
{
    Port p(0, 0);
    p.setValue(1.0);
    QSignalSpy spy(&p, &Port::valueChanged);
    // The flag makes the next write notify although the value stays 1, and that write clears it
    // again.
    p.forceNotify = true;
    p.setValue(1.0);
    QCOMPARE(spy.count(), 1);
    QVERIFY(!p.forceNotify);
    p.setValue(1.0);
    QCOMPARE(spy.count(), 1);
}

void TestPort::boolFormAndSetType()
{
    Port p(1, 0);
    p.setValue(true);
    QCOMPARE(p.value(), 1.0);
    p.setValue(false);
    QCOMPARE(p.value(), 0.0);
    p.setValue(0.7);
    // A new type does not touch the stored value: 0.7 stays until the next write, which then
    // stores it as 1.
    p.setType(0);
    QCOMPARE(p.value(), 0.7);
    QVERIFY(p.isTrue());
    p.setValue(0.7);
    QCOMPARE(p.value(), 1.0);
}

void TestPort::unknownTypeChangesNothing()
{
    Port p(1, 0);
    p.setValue(3.0);
    const QDateTime before = p.lastChange();
    p.setType(7);
    QSignalSpy spy(&p, &Port::valueChanged);
    // Must come before the write that logs the message; the test also fails if the message never
    // appears.
    QTest::ignoreMessage(QtDebugMsg, "Unknown port type.");
    p.forceNotify = true;
    p.setValue(9.0);
    QCOMPARE(p.value(), 3.0);
    QCOMPARE(spy.count(), 0);
    QVERIFY(p.forceNotify);
    QCOMPARE(p.lastChange(), before);
}

void TestPort::lastChangeFollowsNotification()
{
    const QDateTime t0(QDate(2026, 1, 2), QTime(3, 4, 5));
    // The fixed time is global, so the test ends by going back to the system clock.
    Clock::setFixed(t0);
    Port p(1, 0);
    QCOMPARE(p.lastChange(), t0);
    Clock::advanceMSecs(1000);
    p.setValue(0.0); // same value: no new time stamp
    QCOMPARE(p.lastChange(), t0);
    p.setValue(1.0);
    QCOMPARE(p.lastChange(), t0.addSecs(1));
    Clock::useSystemClock();
}

void TestPort::optionTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("asDouble");
    QTest::addColumn<int>("asInt");
    QTest::newRow("integer") << "42" << 42.0 << 42;
    // The whole text has to be an integer: toInt does not cut 2.5 down to 2 but gives 0.
    QTest::newRow("decimal point") << "2.5" << 2.5 << 0;
    QTest::newRow("comma is no number") << "2,5" << 0.0 << 0;
    QTest::newRow("text") << "abc" << 0.0 << 0;
    QTest::newRow("empty") << "" << 0.0 << 0;
    QTest::newRow("negative") << "-7" << -7.0 << -7;
    QTest::newRow("leading zeros are base 10") << "010" << 10.0 << 10;
    QTest::newRow("hex is no number") << "0x10" << 0.0 << 0;
}

void TestPort::optionTexts()
{
    QFETCH(QString, text);
    QFETCH(double, asDouble);
    QFETCH(int, asInt);
    QCOMPARE(OptionValue::toDouble(text), asDouble);
    QCOMPARE(OptionValue::toInt(text), asInt);
}

QTEST_GUILESS_MAIN(TestPort)
#include "tst_port.moc"
