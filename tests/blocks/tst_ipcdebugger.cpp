/*
 * Checks that SendDebugMessage() writes one Qt debug line, a fixed prefix and the text in quotes,
 * whatever kind is passed.
 */
#include "ipcdebugger.h"

#include <QtTest>

class TestIPCDebugger : public QObject
{
    Q_OBJECT
private slots:
    void writesOneQuotedLine_data();
    void writesOneQuotedLine();
};

void TestIPCDebugger::writesOneQuotedLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("line");
    QTest::newRow("empty") << QString() << int(IPCDebugger::DEBUG_IRCP) << "IPCDebugMessage: \"\"";
    QTest::newRow("plain") << "connected to host" << int(IPCDebugger::DEBUG_RPC)
                           << "IPCDebugMessage: \"connected to host\"";
    // The line break must come out as a backslash and an n, so one message stays one line.
    QTest::newRow("newline stays on the line") << "a\nb" << 32 << "IPCDebugMessage: \"a\\nb\"";
    QTest::newRow("any kind") << "x" << 0 << "IPCDebugMessage: \"x\"";
}

void TestIPCDebugger::writesOneQuotedLine()
{
    QFETCH(QString, text);
    QFETCH(int, type);
    QFETCH(QString, line);
    // The expected line has to be announced before the call; QtTest fails the test if it does not
    // arrive.
    QTest::ignoreMessage(QtDebugMsg, line.toUtf8().constData());
    IPCDebugger::SendDebugMessage(text, IPCDebugger::DEBUG_TYPE(type));
}

QTEST_APPLESS_MAIN(TestIPCDebugger)
#include "tst_ipcdebugger.moc"
