#pragma once

// A stand-in for the Kalvo-MCU's two network services, for tests of the
// programs that talk to a controller: the message server (live port values,
// line protocol over TCP) and the web interface (HTTP/1.0 with the "sid"
// login cookie). Both listen on 127.0.0.1 at a free port chosen by the
// system; a test starts them, points its client at host() and port(), and
// reads back everything the client sent.
//
// Both run in the thread that creates them and need its event loop: use
// QTest::qWait/QTRY_* or the wait... helpers below while the client works.
//
// Message server, typical use:
//     FakeMessageServer server;
//     QVERIFY(server.start());
//     server.setCredentials("admin", "secret");        // "LOK" for these, "LERR" otherwise
//     server.setReply("S", {"POUT.IN3.0=1"});          // answer the state request
//     KalvoMsgClient client(server.host(), server.port(), true, true, "admin", "secret");
//     QVERIFY(server.waitForLine("S"));
//     server.sendLine("POUT.AND1.0=0");                // push a value to the client
//     QCOMPARE(server.lines().first(), QString("N"));
//
// Web interface, typical use:
//     FakeWebInterface web;
//     QVERIFY(web.start());
//     web.setLogin("admin", "secret", "abc123");       // login path answers "OK" + sid cookie
//     web.setRequireSession(true);                     // other paths need "Cookie: sid=abc123"
//     web.setReply("/admin.html?action=control&update=yes", FakeHttpReply::text("<ports/>"));
//     ... client requests ...
//     QVERIFY(web.waitForRequests(2));
//     QCOMPARE(web.requests().at(1).header("Cookie"), QString("sid=abc123;"));

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

class QTcpServer;
class QTcpSocket;

class FakeMessageServer : public QObject
{
    Q_OBJECT
public:
    explicit FakeMessageServer(QObject *parent = nullptr);
    ~FakeMessageServer() override;

    // Listens on 127.0.0.1 at a free port; false if that fails.
    bool start();
    // Closes every connection and stops listening; port() stays readable.
    void stop();
    QString host() const { return QStringLiteral("127.0.0.1"); }
    quint16 port() const { return m_port; }

    // The login "L<user>=<password>" answers "LOK", any other "LERR". Without
    // credentials every login is accepted.
    void setCredentials(const QString &user, const QString &password);
    // On (the default): the settings lines are answered like the controller
    // does: "CT<n>", "CD", "Cd", "CB", "Cb" are echoed back.
    void setEchoSettings(bool on) { m_echo = on; }
    // Silent: nothing at all is answered (no login, settings or scripted
    // replies), as a server that has hung.
    void setSilent(bool on) { m_silent = on; }
    // Whenever a received line equals `line` exactly, `replies` are sent back,
    // one line each, after the built-in answer. A later call for the same
    // line replaces the script; an empty list removes it.
    void setReply(const QString &line, const QStringList &replies);
    void clearReplies() { m_replies.clear(); }

    // Every line received, in order of arrival over all connections, without
    // its line feed (a CR before it is kept); empty lines included.
    QStringList lines() const { return m_lines; }
    // The lines received on one connection (0 = the first accepted).
    QStringList linesOf(int connection) const { return m_linesPerConnection.value(connection); }
    void clearLines();
    // Connections accepted so far, and those still open.
    int connectionCount() const { return m_connectionCount; }
    int openConnections() const { return m_clients.size(); }

    // Sends one line (a line feed is added) to every open connection.
    void sendLine(const QString &line);
    // Sends bytes unchanged to every open connection.
    void sendRaw(const QByteArray &bytes);
    // Closes every client connection; the server keeps listening.
    void dropConnections();

    // Each waits, running the event loop, until the condition holds or the
    // time is up; returns whether it holds.
    bool waitForLine(const QString &line, int timeoutMs = 5000);
    bool waitForLineCount(int count, int timeoutMs = 5000);
    bool waitForConnections(int count, int timeoutMs = 5000);
    // A line of its own over a connection of its own, answered but neither
    // recorded nor counted: when it returns true, the event loop has gone
    // round and everything the server sent before has reached its clients
    // in this process. Tests use it to show that nothing more happened,
    // instead of waiting a while.
    bool roundTrip(int timeoutMs = 5000);

signals:
    void lineReceived(const QString &line);
    void clientConnected();

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket *client);
    void answer(QTcpSocket *client, const QString &line);

    QTcpServer *m_server;
    quint16 m_port = 0;
    QHash<QTcpSocket *, int> m_clients; // open connection -> its number
    QStringList m_lines;
    QMap<int, QStringList> m_linesPerConnection;
    int m_connectionCount = 0;
    bool m_hasCredentials = false;
    QString m_user;
    QString m_password;
    bool m_echo = true;
    bool m_silent = false;
    QHash<QString, QStringList> m_replies;
};

// One request as the web interface received it.
struct FakeHttpRequest
{
    QString method;     // "GET", "POST"
    QString path;       // the request target as sent, query included
    QString version;    // "HTTP/1.0"
    QList<QPair<QString, QString>> headerLines; // name and trimmed value, as sent, in order
    QByteArray head;    // the raw bytes up to and including the blank line
    QByteArray body;    // the Content-Length bytes after the head
    // The first header of that name (case-insensitive); empty if none.
    QString header(const QString &name) const;
    bool hasHeader(const QString &name) const;
    // The value of a cookie in the Cookie header; empty if none.
    QString cookie(const QString &name) const;
};

// The answer to one request.
struct FakeHttpReply
{
    enum Mode {
        Respond,       // a status line, headers and the body, then close
        Raw,           // the bytes of rawParts unchanged, one write each with a short pause, then close
        CloseAtOnce,   // close the connection without answering
        Hang,          // never answer, keep the connection open
    };
    Mode mode = Respond;
    int status = 200;
    QByteArray reason = "OK";
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers; // extra header lines, in order
    bool contentLength = true;                    // send "Content-Length: <body size>"
    QList<QByteArray> rawParts;
    int pauseMs = 60;                             // pause between raw parts
    bool closeAfter = true;                       // Raw: close after the last part

    static FakeHttpReply text(const QByteArray &body, int status = 200);
    static FakeHttpReply raw(const QList<QByteArray> &parts, bool closeAfter = true);
    static FakeHttpReply closeAtOnce();
    static FakeHttpReply hang();
};

class FakeWebInterface : public QObject
{
    Q_OBJECT
public:
    explicit FakeWebInterface(QObject *parent = nullptr);
    ~FakeWebInterface() override;

    bool start();
    void stop();
    QString host() const { return QStringLiteral("127.0.0.1"); }
    quint16 port() const { return m_port; }

    // The controller's login: a GET whose path starts with
    // "/index.html?action=login" and whose query values "username" and
    // "password" (percent-decoded) match answers loginOkBody() with
    // "Set-Cookie: sid=<sid>; path=/"; any other login answers
    // loginRefusedBody() without a cookie. A reply scripted for the exact
    // login path takes precedence.
    void setLogin(const QString &user, const QString &password, const QString &sid);
    void setLoginBodies(const QByteArray &ok, const QByteArray &refused);
    QByteArray loginOkBody() const { return m_loginOk; }
    QByteArray loginRefusedBody() const { return m_loginRefused; }
    QString sid() const { return m_sid; }
    // On: every path other than the login answers 403 with body
    // "ERROR: not logged in" unless the request carries the cookie sid=<sid>.
    void setRequireSession(bool on) { m_requireSession = on; }

    // Scripted reply for a request target. An exact path wins; a path ending
    // in "*" answers every target that starts with the text before the "*"
    // (the longest such prefix wins). Unscripted targets answer 404 with body
    // "ERROR: not found".
    void setReply(const QString &path, const FakeHttpReply &reply);
    void clearReplies() { m_replies.clear(); }

    // Every complete request received, in order.
    QList<FakeHttpRequest> requests() const { return m_requests; }
    void clearRequests() { m_requests.clear(); }
    int connectionCount() const { return m_connectionCount; }
    bool waitForRequests(int count, int timeoutMs = 5000);
    // A request of its own, answered but neither recorded nor counted: when
    // it returns true, every connection opened before it has been accepted
    // and the event loop has gone round. Tests use it to show that nothing
    // more arrived, instead of waiting a while.
    bool roundTrip(int timeoutMs = 5000);

signals:
    void requestReceived(const FakeHttpRequest &request);

private:
    struct Connection
    {
        QByteArray buffer;
        bool answered = false;
    };
    void onNewConnection();
    void onReadyRead(QTcpSocket *client);
    FakeHttpReply replyFor(const FakeHttpRequest &request) const;
    void sendReply(QTcpSocket *client, const FakeHttpReply &reply);
    void sendRawParts(QTcpSocket *client, QList<QByteArray> parts, int pauseMs, bool closeAfter);

    QTcpServer *m_server;
    quint16 m_port = 0;
    QHash<QTcpSocket *, Connection> m_connections;
    QList<FakeHttpRequest> m_requests;
    int m_connectionCount = 0;
    QMap<QString, FakeHttpReply> m_replies;
    bool m_hasLogin = false;
    QString m_user;
    QString m_password;
    QString m_sid;
    QByteArray m_loginOk = "OK";
    QByteArray m_loginRefused = "ERROR: login failed";
    bool m_requireSession = false;
};
