#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// The reading half of the HTTP client: takes the bytes of one response as
// they arrive and splits them into header fields and body bytes. It knows no
// socket, so that any bytes can be fed to it.
class HttpResponseReader
{
public:
    // A header that has not ended after this many bytes belongs to no server
    // we talk to; it would otherwise grow with every read.
    static constexpr int maxHeaderBytes = 64 * 1024;
    // Port lists, upload answers and XML-RPC answers are a few kilobytes; a
    // longer body is no answer we asked for and would be kept whole in memory.
    static constexpr qint64 maxBodyBytes = 16 * 1024 * 1024;

    // Starts a new response. Header fields of earlier responses stay (later
    // ones replace them by name), except the body length.
    void begin();
    // Drops the response being read; every header field stays.
    void clear();
    // Takes the next read; returns the body bytes in it, cut at the announced
    // length.
    QByteArray feed(const QByteArray &data);

    bool headerDone() const { return m_headerDone; }
    // The header grew past maxHeaderBytes without ending.
    bool headerTooLong() const { return m_headerTooLong; }
    // The announced length, or the body received without one, passed
    // maxBodyBytes; no body bytes are handed out from then on.
    bool bodyTooLong() const { return m_bodyTooLong; }
    bool lengthKnown() const { return m_lengthKnown; }
    qint64 remaining() const { return m_remaining; }
    // The announced body length has arrived.
    bool complete() const { return m_lengthKnown && m_remaining == 0; }
    QString headerText() const { return m_headerText; }
    QMap<QString, QString> headers() const { return m_headers; }

    // The value of the last Set-Cookie field of the header just ended, once;
    // false when it had none.
    bool takeSetCookie(QString *field);
    // A Set-Cookie value as name and value: the value ends at the first ";",
    // is trimmed and loses its double quotes. False without "=".
    static bool splitSetCookie(const QString &field, QString *name, QString *value);

private:
    void parseHeader(const QByteArray &head);

    QByteArray headerBuffer;
    QString m_headerText;
    QMap<QString, QString> m_headers;
    QString setCookie;
    bool cookiePending = false;
    bool m_headerDone = false;
    bool m_headerTooLong = false;
    bool m_bodyTooLong = false;
    qint64 m_received = 0; // body bytes handed out for this response
    bool m_lengthKnown = false;
    qint64 m_remaining = -1; // body bytes still expected; -1: until the server closes
};
