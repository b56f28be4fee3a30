/*
 * Drives one SMTP session over a QSslSocket as a state machine fed by the event loop. sendMail
 * stores the mail, resets m_state to 0 and connects; each complete reply line with a code from 200
 * to 399 then makes onReadData call step, which sends the next command. A timer counts ticks
 * alongside: if the countdown ends before the mail is sent, onTimer drops the socket, and the
 * expiry after that calls sendMail again with the stored fields. m_socket is null between
 * attempts.
 */
#include "smtp.h"

#include <QDebug>
#include <QSslConfiguration>
#include <QSslSocket>

namespace {

// The static inside is shared by all SMTP objects; returning a reference lets one function serve
// the setter and the getter.
int &tickMs()
{
    static int ms = 1000;
    return ms;
}

// Header fields and envelope addresses are single lines: a CR or LF in them
// would start a new header or SMTP command.
QString singleLine(QString s)
{
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s;
}

// The body with every line ending as CR LF and a leading "." doubled, so
// that no line of it can end the DATA section early.
QString transparentBody(const QString &text)
{
    QString s = text;
    // CR LF is folded to LF first, otherwise the next replace would make two line ends of it.
    // "a\r\n.b" becomes the lines "a" and ".b" and leaves as "a\r\n..b".
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = s.split(QLatin1Char('\n'));
    for (QString &line : lines) {
        if (line.startsWith(QLatin1Char('.')))
            line.prepend(QLatin1Char('.'));
    }
    return lines.join(QLatin1String("\r\n"));
}

const char *const ehloLine = "EHLO Kalvo-VANT";

// Ticks from a failed attempt to the next one.
constexpr int retryTicks = 60;

} // namespace

SMTP::SMTP(QObject *parent) : QObject(parent)
{
    m_timer.setInterval(tickMs());
    m_timer.setSingleShot(false);
}

SMTP::~SMTP()
{
    m_timer.stop();
    delete m_socket; // a child anyway; deleting it here drops the connection before the timer goes
    m_socket = nullptr;
}

// A timer that is already running keeps its old interval until the next sendMail starts it again.
void SMTP::setTickInterval(int ms) { tickMs() = ms; }
int SMTP::tickInterval() { return tickMs(); }

void SMTP::sendMail(QString host, int port, QString user, QString password, ENCRYP_TYPE type, QString to,
                    QString from, QString subject, QString text)
{
    qDebug() << "SMTP Init";
    m_host = std::move(host);
    m_port = port;
    m_user = std::move(user);
    m_password = std::move(password);
    m_type = type;
    m_to = singleLine(std::move(to));
    m_from = singleLine(std::move(from));
    m_subject = singleLine(std::move(subject));
    m_text = std::move(text);
    m_state = 0;

    qDebug() << "SMTP connect";
    // A retry runs sendMail again on the same object; a second connection would count down twice
    // per tick.
    if (!m_timerConnected) {
        connect(&m_timer, &QTimer::timeout, this, &SMTP::onTimer);
        m_timerConnected = true;
    }

    qDebug() << "SMTP tcp connect";
    delete m_socket; // a second sendMail on the same object starts over
    m_socket = new QSslSocket(this);
    // Bounds the read buffer; onReadData takes a full buffer without a complete line as a failed
    // attempt.
    m_socket->setReadBufferSize(maxLineBytes);
    connect(m_socket, &QSslSocket::encrypted, this, &SMTP::onEncrypted, Qt::DirectConnection);
    connect(m_socket, &QSslSocket::connected, this, &SMTP::onClientConnected, Qt::DirectConnection);
    connect(m_socket, &QSslSocket::readyRead, this, &SMTP::onReadData, Qt::DirectConnection);
    connect(m_socket, QOverload<const QList<QSslError> &>::of(&QSslSocket::sslErrors), this, &SMTP::onSslErrors,
            Qt::DirectConnection);

    qDebug() << "Set SSL Mode";
    m_socket->setProtocol(QSsl::SecureProtocols);
    m_socket->setPeerVerifyMode(QSslSocket::VerifyPeer);

    m_status = StatusIdle;
    connectToServer();

    qDebug() << "SMTP Init End";
    // Ten ticks for the whole dialogue, not for each reply.
    m_countdown = 10;
    m_timer.start(tickMs());
}

void SMTP::connectToServer()
{
    qDebug() << "SMTP Connect to Server";
    if (m_socket) {
        // STARTTLS begins on a plain connection too; step asks for the upgrade after the first
        // EHLO.
        if (m_type == ENCRYP_NONE || m_type == ENCRYP_TLS) {
            qDebug() << "SMTP No SSL";
            m_socket->connectToHost(m_host, quint16(m_port), QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
        } else if (m_type == ENCRYP_SSL) {
            qDebug() << "SMTP SSL";
            m_socket->connectToHostEncrypted(m_host, quint16(m_port), QIODevice::ReadWrite,
                                             QAbstractSocket::AnyIPProtocol);
        }
    }
    m_status = StatusConnecting;
}

void SMTP::onClientConnected()
{
    qDebug() << "Connected";
    m_status = StatusConnected;
}

void SMTP::sendData(const QString &line)
{
    qDebug() << "Send:" << line;
    writeLine(line);
}

// Adds the line end itself, so callers pass the line without one. Unlike sendData it logs nothing.
void SMTP::writeLine(const QString &line)
{
    if (m_socket)
        m_socket->write((line + QLatin1String("\r\n")).toLatin1());
}

// Does nothing without a socket. The timer is left running, so a mail not yet sent is tried again
// when the countdown ends.
void SMTP::closeConnection()
{
    if (!m_socket)
        return;
    m_socket->close();
    delete m_socket;
    m_socket = nullptr;
}

void SMTP::onReadData()
{
    qDebug() << "SMTP Data to Read";
    // One readyRead may bring several lines or only part of one; a partial line stays buffered
    // until its end arrives.
    while (m_socket && m_socket->canReadLine()) {
        const QString line = QString::fromUtf8(m_socket->readLine());
        qDebug() << line.trimmed();
        int code = 0;
        if (!replyCode(line, &code))
            continue; // continuation line of a multi-line reply, or an empty line
        // A refusal, such as 535 after the password, leaves m_state as it is and sends nothing, so
        // the attempt normally ends by the countdown.
        if (code < 200 || code > 399) {
            qDebug() << "Error";
            continue;
        }
        if (m_state == 2 && m_type == ENCRYP_TLS && !m_socket->isEncrypted() && !QSslSocket::supportsSsl()) {
            qDebug() << "No SSL support :(";
            return;
        }
        step();
    }
    // No complete line is left at this point, and a full buffer has no room for the missing line
    // end.
    if (m_socket && m_socket->bytesAvailable() >= maxLineBytes) {
        qDebug() << "SMTP reply line without end";
        // The next tick deletes the closed socket; the countdown starts the next attempt.
        m_socket->abort();
        m_status = StatusTimeout;
        m_countdown = retryTicks;
    }
}

// The text before the first space must be a number as a whole: "250 OK" gives 250, while "250-SIZE
// 1000" gives "250-SIZE" and fails. A multi-line reply therefore advances the dialogue once, at
// its last line.
bool SMTP::replyCode(const QString &line, int *code)
{
    bool ok = false;
    *code = line.split(QLatin1Char(' ')).first().trimmed().toInt(&ok, 10);
    return ok;
}

// One step of the dialogue, run for each accepted reply.
void SMTP::step()
{
    // The state tells which reply has just come: 0 the greeting, 2 EHLO, 3 STARTTLS, 4 AUTH LOGIN,
    // 5 the user name, 6 the password, 7 MAIL FROM, 8 RCPT TO, 9 DATA, 10 the message.
    switch (m_state) {
    case 0:
        sendData(QLatin1String(ehloLine));
        m_state = 2;
        break;
    case 2:
        if (m_type == ENCRYP_TLS && !m_socket->isEncrypted()) {
            sendData(QStringLiteral("STARTTLS"));
            m_state = 3;
        } else {
            sendData(QStringLiteral("AUTH LOGIN"));
            m_state = 4;
        }
        break;
    case 3:
        // No line is sent here: onEncrypted resumes the dialogue after the handshake.
        m_socket->startClientEncryption();
        qDebug() << "Start Encryption!";
        break;
    case 4:
        // The login lines are never written to the debug log.
        writeLine(QString::fromLatin1(m_user.toLatin1().toBase64()));
        m_state = 5;
        break;
    case 5:
        writeLine(QString::fromLatin1(m_password.toLatin1().toBase64()));
        m_state = 6;
        break;
    case 6:
        sendData("MAIL FROM:<" + m_from + ">");
        m_state = 7;
        break;
    case 7:
        sendData("RCPT TO:<" + m_to + ">");
        m_state = 8;
        break;
    case 8:
        sendData(QStringLiteral("DATA"));
        m_state = 9;
        break;
    case 9:
        sendData(messageBlock());
        m_state = 10;
        break;
    case 10:
        sendData(QStringLiteral("QUIT"));
        // Set once the server has accepted the message, without waiting for the reply to QUIT;
        // from here on onTimer makes no new attempt.
        m_status = StatusSent;
        m_state = 11;
        if (!m_sentOK) {
            m_sentOK = true;
            emit sendOK();
        }
        break;
    default:
        break; // the reply to QUIT and anything later
    }
}

QString SMTP::messageBlock() const
{
    // The empty line ends the headers. The last "." gets its CR LF from writeLine, which completes
    // the end mark of DATA.
    return "From:<" + m_from + ">\r\n" + "To:<" + m_to + ">\r\n" + "Subject:" + m_subject + "\r\n\r\n" +
           transparentBody(m_text) + "\r\n.";
}

void SMTP::onEncrypted()
{
    if (m_type == ENCRYP_SSL) {
        // TLS from the first byte: the handshake comes before the greeting,
        // and the greeting starts the dialogue.
        qDebug() << "SMTP encrypted";
        return;
    }
    sendData(QLatin1String(ehloLine));
    // The reply to this EHLO meets state 0, so step sends EHLO once more; the reply to that one
    // finds the socket encrypted and leads to AUTH LOGIN.
    m_state = 0;
}

// Only logs. As ignoreSslErrors is not called, Qt gives up the handshake, and the login lines are
// not sent.
void SMTP::onSslErrors(const QList<QSslError> &errors)
{
    for (const QSslError &e : errors)
        qDebug() << e.errorString();
}

void SMTP::onTimer()
{
    qDebug() << "SMTP TIMER";
    if (m_status != StatusSent) {
        --m_countdown;
        // Expiries alternate: one drops the socket, the next finds none and reconnects. With no
        // success, the first attempt ends at tick 10 and the second starts at tick 70.
        if (m_countdown <= 0) {
            qDebug() << "SMTP Timeout1";
            if (m_socket) {
                if (m_socket->isOpen()) {
                    qDebug() << "SMTP Timeout1b";
                    m_socket->close();
                }
                qDebug() << "SMTP Timeout2";
                delete m_socket;
                qDebug() << "SMTP Timeout3";
                m_socket = nullptr;
                qDebug() << "SMTP Timeout4";
                m_status = StatusTimeout;
            } else {
                // The parameters are taken by value, so the members are copied before sendMail
                // moves the copies back into them.
                sendMail(m_host, m_port, m_user, m_password, m_type, m_to, m_from, m_subject, m_text);
            }
            // Also replaces the 10 that sendMail has just set, so a repeated attempt has 60 ticks.
            m_countdown = retryTicks;
        }
    }
    qDebug() << "SMTP TIMER2";
    // Clears a socket aborted by onReadData, so that the countdown then finds none and reconnects
    // at once.
    if (m_socket && !m_socket->isOpen()) {
        delete m_socket;
        m_socket = nullptr;
    }
}
