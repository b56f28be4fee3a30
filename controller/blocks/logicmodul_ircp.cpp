/*
 * Passes a named analog value from sender to receiver blocks, either through cells in a
 * process-wide table or through one IRCP client that the blocks share. init reads the options and
 * prepares the cell or the connection; execute then copies to or from the cell, or joins the group
 * and sends. Network receivers get their values in onGroupEvent, not in execute.
 */
#include "logicmodul_ircp.h"

#include "clock.h"
#include "inisettings.h"
#include "ircpclient.h"
#include "optionvalue.h"
#include "systempaths.h"

#include <QDebug>
#include <QMap>

namespace {

QMap<QString, QSharedPointer<double>> &localVariables()
{
    static QMap<QString, QSharedPointer<double>> map;
    return map;
}

// Returns a reference to the pointer itself, so that init and resetProcessState can replace the
// client through it.
IRCPClient *&clientSlot()
{
    static IRCPClient *client = nullptr;
    return client;
}

// Shared like the client: the first block to join clears it for the others, so they do not join
// again.
bool joinPending = false;

bool differs(double a, double b) { return !(a == b); } // NaN on either side differs

} // namespace

IRCPClient *LogicModul_IRCP::sharedClient() { return clientSlot(); }

void LogicModul_IRCP::resetProcessState()
{
    delete clientSlot();
    clientSlot() = nullptr;
    localVariables().clear();
    joinPending = false;
}

LogicModul_IRCP::LogicModul_IRCP(QString name, int a, int b) : LogicModul(std::move(name), a, b, nullptr, 0)
{
    KALVO_BLOCK_TYPE(LogicModul_IRCP);
    addInput(1);
    addOutput(1);
    addOption(QStringLiteral("INOUT"), QStringLiteral("1"), 4, QStringLiteral("Als Empfänger benutzen"));
    addOption(QStringLiteral("LOKAL"), QStringLiteral("1"), 4, QStringLiteral("Lokal"));
    addOption(QStringLiteral("NAME"), QStringLiteral("NO_NAME"), 0, QStringLiteral("Variable Name"));
}

LogicModul_IRCP::~LogicModul_IRCP()
{
    if (IRCPClient *client = sharedClient())
        disconnect(client, &IRCPClient::GroupEvent, this, &LogicModul_IRCP::onGroupEvent);
}

void LogicModul_IRCP::init()
{
    if (!sharedClient())
        clientSlot() = new IRCPClient(nullptr);
    IRCPClient *client = sharedClient();

    const IniSettings settings(SystemPaths::configFile(QStringLiteral("ircp")));
    receiver = OptionValue::toInt(option(QStringLiteral("INOUT"))) == 1;
    local = OptionValue::toInt(option(QStringLiteral("LOKAL"))) == 1;
    variableName = option(QStringLiteral("NAME"));

    // The lookup waits for the first step, because a receiver's init may run before the init of
    // the sender that makes the cell.
    lookupPending = true;
    cell.reset();
    // Makes a local receiver write its output in the first step of the new run even if the value
    // equals lastApplied.
    hasApplied = false;

    // Only senders make cells, which lets a receiver notice that its sender is missing. Further
    // senders of the same name share the cell already there.
    if (!receiver && !localVariables().contains(variableName))
        localVariables().insert(variableName, QSharedPointer<double>::create(0.0));

    if (local) {
        // A block switched to local mode no longer takes values from the group.
        disconnect(client, &IRCPClient::GroupEvent, this, &LogicModul_IRCP::onGroupEvent);
        return;
    }

    group = settings.text(QStringLiteral("ircp/group"), QStringLiteral("no_proper_group"));
    qDebug() << "Set IRCPG Group" << group;
    // One connection per block, however many runs it takes part in: each
    // group line must reach it once.
    connect(client, &IRCPClient::GroupEvent, this, &LogicModul_IRCP::onGroupEvent, Qt::UniqueConnection);
    // An open socket is left alone, so later blocks use the connection of the first.
    if (!client->socket.isOpen()) {
        joinPending = true;
        const int port = settings.integer(QStringLiteral("ircp/port"), 64321);
        const QString host = settings.text(QStringLiteral("ircp/host"), QStringLiteral("127.0.0.1"));
        client->connectToServer(host, port, QLatin1String(loginName));
    }
}

void LogicModul_IRCP::execute()
{
    if (local)
        executeLocal();
    else
        executeNetwork();
}

void LogicModul_IRCP::executeLocal()
{
    if (lookupPending) {
        cell = localVariables().value(variableName);
        lookupPending = false;
    }
    // Null when no sender's init made a cell of this name; the block then asks for a halt with a
    // message and leaves its output as it is.
    if (!cell) {
        halt = true;
        haltMessage = QStringLiteral("Empfänger ohne Sender (IRCP Lokal)");
        return;
    }
    if (receiver) {
        const double v = *cell;
        if (!hasApplied || differs(v, lastApplied)) {
            lastApplied = v;
            hasApplied = true;
            output(0)->setValue(v);
        }
    } else {
        *cell = input(0)->value();
    }
}

void LogicModul_IRCP::executeNetwork()
{
    IRCPClient *client = sharedClient();
    // Each step without a login marks the join as pending, so a login after a lost connection
    // joins the group again.
    if (!client || !client->loggedIn) {
        joinPending = true;
        return;
    }
    if (joinPending) {
        client->join(group);
        joinPending = false;
        return;
    }
    if (receiver)
        return;

    const double v = input(0)->value();
    const QTime now = Clock::currentTime();
    bool due = !hasSent || differs(v, lastSent);
    if (!due) {
        // An unchanged value is repeated after more than 4999 ms: not yet at 4999, but at 5000.
        due = Clock::msecsAcrossMidnight(lastSendTime, now) > resendMSecs;
    }
    if (due) {
        qDebug() << "IRCP sen" << group << variableName << v;
        client->state(group, variableName, v);
        lastSendTime = now;
        hasSent = true;
    }
    lastSent = v;
}

void LogicModul_IRCP::onGroupEvent(QString groupName, QString event, QStringList data)
{
    // Entry 1 is the variable name and entry 2 the value, so shorter messages cannot be used.
    if (data.size() < 3)
        return;
    if (groupName != group || event != QLatin1String("state"))
        return;
    if (data.at(1) != variableName)
        return;
    setOption(QStringLiteral("COUNT"), QString::number(OptionValue::toInt(option(QStringLiteral("COUNT"))) + 1));
    output(0)->setValue(OptionValue::toDouble(data.at(2)));
}

void LogicModul_IRCP::reset()
{
    LogicModul::reset();
    // The next init of a sender starts again with a cell at 0. All blocks must be reset before the
    // first init, or a later reset would drop cells just made.
    localVariables().clear();
}
