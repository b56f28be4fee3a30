#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTcpSocket>
#include <QTimer>

// TCP client of an IRCP server, the group-messaging service through which
// IRCP blocks of different processes share named values. One per process.
// It logs in when the server greets it, pings on every tick, reconnects when
// the server stays silent or the connection drops, and passes every group
// line on as GroupEvent. It reports nothing; it only writes debug lines.
class IRCPClient : public QObject
{
    Q_OBJECT
public:
    // No line of the server comes near this length. A longer one would only
    // grow the read buffer: the connection is made again instead.
    static constexpr qint64 maxLineBytes = 64 * 1024;

    explicit IRCPClient(QObject *parent = nullptr);

    void connectToServer(QString host, int port, QString name);
    void reconnect();
    void send(const QString &command, const QString &arguments);
    void join(const QString &group);
    void users(const QString &group);
    void state(const QString &group, const QString &name, double value);

    // A received line: up to its first zero byte, trimmed, UTF-8, and its
    // words split at each blank (empty words kept).
    static QString lineText(QByteArray raw);
    static QStringList lineWords(const QString &line);

    // "%g": shortest of fixed and exponent notation, 6 significant digits.
    static QString formatValue(double value);

    // Tests shorten the five-second tick; the watchdog still counts ticks.
    static void setTickInterval(int ms);
    static int tickInterval();

    QTcpSocket socket;
    bool loggedIn = false;

signals:
    void GroupEvent(QString groupName, QString event, QStringList data);

private slots:
    void disconnected();
    void readReady();
    void onTimeout();

private:
    void closeSocket();
    void connectAgainAfterLoss();
    void debug(const QString &text);

    QString host;
    int port = 0;
    QString name;
    QTimer timer;
    int linesReceived = 0;
    int ticksLeft = 3;
    bool closing = false;
};
