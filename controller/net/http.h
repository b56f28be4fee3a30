#pragma once

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QString>
#include <QAbstractSocket>
#include <QTimer>

#include "httpresponse.h"

class QFile;
class QTcpSocket;

// A small HTTP/1.0 client for one request at a time. The caller starts a GET
// or POST and then polls state() until it reads 5 (done) or 1 (failed); the
// "sid" login cookie a server sets is kept per host and port and sent back
// with every later request to that same host and port.
class Http : public QObject
{
    Q_OBJECT
public:
    enum State { Idle = 0, Failed = 1, Connecting = 2, RequestSent = 3, Receiving = 4, Done = 5 };

    explicit Http(QObject *parent = nullptr);
    ~Http() override;

    // Each returns false, changing nothing, while a request is under way, or
    // when the host or path holds a CR, LF or blank (they would end or split
    // the request line).
    bool post(const QString &host, int port, const QString &path, const QByteArray &data);
    bool get(const QString &host, int port, const QString &path);
    // A GET whose body goes into the file instead of body(); returns whether
    // the file could be opened.
    bool getToFile(const QString &host, int port, const QString &path, const QString &fileName);

    int state() const { return exchangeState; }
    // The response body as UTF-8 text; empty while a request is under way.
    QString body() const;
    // The response body as received; empty while a request is under way.
    QByteArray bodyBytes() const;
    QString path() const { return m_path; }
    QString errorText() const { return m_errorText; }
    // Received share of the announced body length, 0..100.
    int progress() const;
    // Ends any request: closes the connection and returns to state 0. The
    // stored cookies stay.
    void reset();

    // The stored value of a cookie the given server has set (empty if none).
    QString cookie(const QString &host, int port, const QString &name) const;
    // Header fields of the responses so far: lower-case name to trimmed value.
    QMap<QString, QString> responseHeaders() const { return reader.headers(); }

    // Tick length of the time-out timer; tests shorten it.
    void setTickInterval(int ms) { tickMs = ms; }

public slots:
    void TcpConnected();
    void TcpDisconnected();
    void TcpReadyRead();
    void onTimer();

private slots:
    void onSocketError(QAbstractSocket::SocketError error);

private:
    bool start(const QString &host, int port, const QString &path, const QByteArray &data, int method);
    void handleBody(const QByteArray &bytes);
    void storeCookie();
    void finish();
    void fail(const QString &reason);
    void endAsTimedOut();
    bool underWay() const;
    QString cookieKey() const;

    QTcpSocket *socket = nullptr;
    QByteArray responseBody;
    QFile *file = nullptr;
    bool busy = false;
    HttpResponseReader reader;
    bool bytesThisTick = false; // data arrived since the last tick
    int exchangeState = Idle;
    QString m_path;
    QString host;
    int port = 0;
    QByteArray requestBody;
    int method = 0;            // 1 POST, 0 GET
    QTimer timer;
    int countdown = -1;
    int tickMs = 1000;
    QString m_errorText;
    // "host:port" -> cookie name -> value
    QMap<QString, QMap<QString, QString>> cookies;
};
