#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTcpSocket>
#include <QTimer>

#include <functional>

// Client of the controller's message server (TCP, one command letter per
// line). It logs in, asks for the debug and bus modes, keeps the line alive,
// reconnects after a minute of silence, reports port values with `received`
// and a refused login with `loginRefused`, and sends values with `sendPort`.
// It never blocks its thread: a connection attempt runs in the background
// and is given up by the timer once its wait has run out.
//
// An owner that ends the client sets `deleting` and calls deleteLater(); it
// never deletes the client directly, least of all from a slot connected to
// `received` or `error`, which run inside the client's own handlers.
class KalvoMsgClient : public QObject
{
    Q_OBJECT
public:
    // No line of the server comes near this length. A longer one is no line
    // of the protocol: it would only grow the read buffer, so the connection
    // is closed and the next attempt follows after the retry interval.
    static constexpr qint64 maxLineBytes = 64 * 1024;

    // Texts of the server's error codes 0..5.
    static const char *const msgErrorTexts[6];

    // Intervals of the client; the defaults are the ones the controller
    // expects, tests shorten them.
    struct Timing
    {
        int tickMs = 1000;          // timer period
        int keepAliveMs = 20000;    // "N" after this long without a send
        int silenceMs = 60000;      // reconnect after this long without data
        int retryMs = 10000;        // next attempt after a reconnect, unless data arrives
        int connectWaitMs = 10000;  // an attempt not answered by then is given up
        // Milliseconds from a steady origin; empty: the client's own steady
        // clock. Tests replace it with one they step by hand.
        std::function<qint64()> clock;
    };

    KalvoMsgClient(QString host, int port, bool debug, bool bus, QString user, QString password,
                   QObject *parent = nullptr);
    KalvoMsgClient(QString host, int port, bool debug, bool bus, QString user, QString password,
                   QObject *parent, const Timing &timing);
    ~KalvoMsgClient() override;

    void sendPort(QString object, int port, bool output, double value);
    void setRaw(bool raw);
    void send(char command, QByteArray payload);
    void reconnect();

    bool isLoggedIn() const { return loggedIn; }
    bool isDebugOn() const { return debugOn; }
    bool isBusOn() const { return busOn; }
    bool hasRequestedState() const { return stateRequested; }
    // A connection attempt has been started and not yet answered.
    bool isConnecting() const { return attempting; }

    // A port value as the server reports it.
    struct PortValue
    {
        QString object;
        int port = 0;
        bool output = false;
        double value = 0;
    };
    // A received line as text: up to its first zero byte, UTF-8, trimmed.
    static QString lineText(QByteArray raw);
    // The text of a port line after its "P": "<IN|OUT>.<object>.<port>=<value>";
    // false when it has no "=" or fewer than three names.
    static bool parsePortLine(const QString &text, PortValue *port);
    // Acts on one line of the server, as lineText() gives it.
    void handleLine(const QString &line);

    // Set by the owner before it schedules deletion: from then on no signal is emitted.
    bool deleting = false;

public slots:
    void onData();
    void onTimeout();
    void onConnected();
    void onError(QAbstractSocket::SocketError err);

signals:
    void received(QString object, int port, bool output, double value);
    void infoMsgReceived(QMap<QString, QString> info);
    void rawBusDataReceived(QByteArray brr);
    void error(QString error);
    // The server refused the login: the password (or user) is wrong. The
    // client has closed the connection; it tries again with the same login
    // once the silence interval has run out.
    void loginRefused();

private:
    void handlePortLine(const QString &text);
    void writeLine(const QByteArray &line);
    void attemptFailed();
    qint64 now() const { return timing.clock ? timing.clock() : clock.elapsed(); }

    bool debugMode;
    bool busMode;
    bool rawMode = false;
    bool debugOn = false;
    bool busOn = false;
    bool debugConfirmed = false;
    bool busConfirmed = false;
    bool stateRequested = false;
    bool loggedIn = true;
    // Times in ms of `clock`, a steady clock unaffected by midnight or clock changes.
    qint64 lastSend = 0;
    qint64 lastReceive = 0;
    // A connection attempt is under way, started at attemptStart.
    bool attempting = false;
    qint64 attemptStart = 0;
    QString host;
    int port;
    QString user;
    QString password;
    QTcpSocket socket;
    QTimer timer;
    QElapsedTimer clock;
    Timing timing;
};
