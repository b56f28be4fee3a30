#pragma once

#include <QList>
#include <QObject>
#include <QSslError>
#include <QString>
#include <QTimer>

class QSslSocket;

// Sends one mail to one recipient with AUTH LOGIN over a plain connection,
// a plain connection upgraded with STARTTLS, or TLS from the first byte.
// The owner calls sendMail once and polls status(); an attempt that does not
// finish within its countdown is abandoned and a later one starts over.
class SMTP : public QObject
{
    Q_OBJECT
public:
    enum ENCRYP_TYPE { ENCRYP_NONE = 0, ENCRYP_TLS = 1, ENCRYP_SSL = 2 };

    enum Status { StatusIdle = 0, StatusConnecting = 1, StatusConnected = 2, StatusSent = 3, StatusTimeout = 1001 };

    // Reply lines of a mail server are a few hundred bytes. A longer one
    // would only grow the read buffer: the attempt ends as a timed-out one.
    static constexpr qint64 maxLineBytes = 64 * 1024;

    explicit SMTP(QObject *parent = nullptr);
    ~SMTP() override;

    // Note the order: the recipient comes before the sender.
    void sendMail(QString host, int port, QString user, QString password, ENCRYP_TYPE type, QString to,
                  QString from, QString subject, QString text);
    int status() const { return m_status; }

    void connectToServer();
    void sendData(const QString &line);
    void closeConnection();

    // Tests shorten the one-second tick; the countdowns stay in ticks.
    // The reply code that starts a server line; false for a line without one
    // (a continuation line or an empty line).
    static bool replyCode(const QString &line, int *code);

    static void setTickInterval(int ms);
    static int tickInterval();

signals:
    void sendOK();

private slots:
    void onTimer();
    void onClientConnected();
    void onReadData();
    void onEncrypted();
    void onSslErrors(const QList<QSslError> &errors);

private:
    void step();
    void writeLine(const QString &line);
    QString messageBlock() const;

    QSslSocket *m_socket = nullptr;
    QTimer m_timer;
    ENCRYP_TYPE m_type = ENCRYP_NONE;
    int m_state = 0;
    QString m_host;
    int m_port = 0;
    QString m_user;
    QString m_password;
    QString m_to;
    QString m_from;
    QString m_subject;
    QString m_text;
    int m_countdown = 0;
    int m_status = StatusIdle;
    bool m_timerConnected = false;
    bool m_sentOK = false;
};
