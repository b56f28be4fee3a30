#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QDomNode>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariant>

class Http;
class QTcpServer;
class QTcpSocket;

// One connection to the callback server: reads one HTTP request holding the
// central's "system.multicall", emits one `event` per "event" call in it and
// answers with a fixed empty method response.
class RPCClient : public QObject
{
    Q_OBJECT
public:
    // Header lines of the central's requests are short. A longer one would
    // only grow the read buffer: the connection is dropped instead.
    static constexpr qint64 maxHeaderLineBytes = 64 * 1024;
    // The central's request heads are a few hundred bytes; this is far above
    // them and keeps a flood of distinct header lines out of the header map.
    static constexpr qint64 maxHeadBytes = 128 * 1024;
    // A multicall of some hundred events is some hundred kilobytes; a request
    // that announces more is dropped before its body is read.
    static constexpr int maxBodyBytes = 4 * 1024 * 1024;
    // The central sends its whole request as soon as it has connected; a
    // connection whose request has not come by then, idle or dripping, is closed.
    static constexpr int requestTimeoutMs = 30 * 1000;

    RPCClient(QTcpSocket *socket, QObject *parent);
    ~RPCClient() override;

    // One "event" call of the central's "system.multicall".
    struct EventCall
    {
        QString address;
        int channel = 0;
        QString datapoint;
        QVariant value;
    };
    // One header line of the request, stored in header by its lower-case
    // name (a line without ":" under the whole line); false for the blank
    // line that ends the header.
    static bool readHeaderLine(QByteArray raw, QMap<QString, QString> *header);
    // The announced body length; 0 without a valid one.
    static int bodyLength(const QMap<QString, QString> &header);
    // The event calls of a request body, in order.
    static QList<EventCall> eventCalls(const QByteArray &body);
    // Takes the collected request body apart and emits `event` per event call.
    void parseRequest();

    // The n-th node of the list that is an element with exactly this tag, or a null node.
    static QDomNode elementByTag(const QDomNodeList &list, const QString &tag, int n);
    // The fixed answer to every request: head (status and header lines) and body.
    static QByteArray answerHead();
    static QByteArray answerBody();

signals:
    void clientDisconnected(RPCClient *rpc);
    void event(QString address, int port, QString type, QVariant value, bool isHMEvent);

public slots:
    void clientDisconn();
    void read();

private:
    void drop(const QString &reason);

    QPointer<QTcpSocket> socket;
    QByteArray body;
    bool headerDone = false;
    QMap<QString, QString> header;
    qint64 headBytes = 0;
    bool answered = false;
    QTimer deadline;
};

// The link to one datapoint of one device channel of a HomeMatic central. The
// first link object of the process opens the callback server and registers
// it with the central's three interfaces; every object reads its datapoint
// now and then and writes it when the owner hands it a value. Values that
// arrive from the central are read with value().
class RPC : public QObject
{
    Q_OBJECT
public:
    // The central's interface ports.
    static constexpr int interfacePorts[3] = {2000, 2001, 2002};

    // The first three arguments count only for the first object of the
    // process; interfacePort is 2000, 2001 or 2002.
    RPC(QString centralHost, QString callbackHost, int listenPort, int interfacePort, QString address,
        int channel, QString datapoint, QObject *parent = nullptr);
    ~RPC() override;

    QVariant value() const { return currentValue; }
    // Stores a new value; unless silent, a datapoint of the write list is
    // also written to the central.
    void updateValue(QVariant value, bool silent);

    // Each posts one XML-RPC request to the central and returns at once.
    void init(int port, QString callbackHost, int listenPort);
    void getValue(int port, QString address, int channel, QString datapoint);
    void setValue(int port, QString address, int channel, QString datapoint, QVariant value);

    // The value of a finished "getValue" answer; invalid when the answer is a
    // fault or holds no value (such an answer is a failed request).
    QVariant parseResponse(Http *request);
    static QVariant parseResponseBody(const QString &body);
    // A "value" element read by its type element (boolean, i4/int, double,
    // anything else as text) or, untyped, as its text.
    static QVariant readValue(const QDomElement &value);
    static QDomNode elementByTag(const QDomNodeList &list, const QString &tag, int n);

    QString address() const { return m_address; }
    int channel() const { return m_channel; }
    QString datapoint() const { return m_datapoint; }
    int interfacePort() const { return m_interfacePort; }
    int pendingRequests() const { return requests.size(); }

    // Process-wide state, shared by all link objects.
    static QString centralHost();
    static QString callbackHost();
    static int listenPort();
    static bool isListening();
    static QList<RPC *> instances();
    static int openClients();
    static QDateTime interfaceContact(int port);
    static QStringList pollDatapoints();
    static QStringList writeDatapoints();
    // Where the central's interface ports are reached: tests point them at
    // local peers. Ports not in the map are used as they are.
    static void setPortRedirect(const QMap<int, int> &redirect);
    // Tick length of link objects made from now on; tests shorten it.
    static void setTickInterval(int ms);
    // Time a callback connection has for its request (from the next one
    // accepted on); tests shorten it.
    static void setCallbackTimeout(int ms);

public slots:
    void onTimer();
    void acceptConnection();
    void clientDisconnected(RPCClient *client);
    void doEvent(QString address, int port, QString type, QVariant value, bool isHMEvent);

private:
    Http *post(const QString &kind, int port, const QString &body);
    bool fromCentral(const QTcpSocket *socket) const;
    // Finds the central's addresses; a name is looked up in the background.
    static void lookUpCentral();
    // Serves a callback connection from the central, refuses any other.
    void admit(QTcpSocket *socket);

    QList<Http *> requests;
    QTimer timer;
    QDateTime lastPoll;
    int m_interfacePort;
    QVariant currentValue;
    QString m_address;
    int m_channel;
    QString m_datapoint;
};
