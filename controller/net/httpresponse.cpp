/*
 * Separates a response at its first empty line: feed() buffers bytes until the header ends, has
 * parseHeader() store the fields, and from then on returns body bytes. m_remaining counts an
 * announced length down to zero, which is how complete() recognises the end. begin() must precede
 * the first feed() of each response.
 */
#include "httpresponse.h"

#include <QStringList>

void HttpResponseReader::begin()
{
    clear();
    // The progress of this response must not be read from the last one's length.
    m_headers.remove(QStringLiteral("content-length"));
}

void HttpResponseReader::clear()
{
    headerBuffer.clear();
    m_remaining = -1;
    m_lengthKnown = false;
    m_headerDone = false;
    m_headerTooLong = false;
    m_bodyTooLong = false;
    m_received = 0;
    cookiePending = false;
}

QByteArray HttpResponseReader::feed(const QByteArray &data)
{
    QByteArray body;
    if (m_bodyTooLong)
        return body;
    if (m_headerDone) {
        body = data;
    } else {
        headerBuffer += data;
        // The whole buffer is searched, because the four end bytes may be split between two reads.
        const int end = headerBuffer.indexOf("\r\n\r\n");
        if (end < 0) {
            if (headerBuffer.size() > maxHeaderBytes) {
                m_headerTooLong = true;
                headerBuffer.clear();
            } else {
                m_headerText = QString::fromUtf8(headerBuffer);
            }
            return QByteArray();
        }
        body = headerBuffer.mid(end + 4);
        parseHeader(headerBuffer.left(end));
        headerBuffer.clear();
        m_headerDone = true;
        // begin() removed the field of the previous response, so a length found here belongs to
        // this one.
        if (m_headers.contains(QStringLiteral("content-length"))) {
            // A length that is no number counts as none: the body then ends with the connection.
            bool ok = false;
            const qint64 length = m_headers.value(QStringLiteral("content-length")).toLongLong(&ok);
            m_lengthKnown = ok && length >= 0;
            m_remaining = m_lengthKnown ? length : -1;
            // An oversized announcement is refused at once, before its body has arrived.
            m_bodyTooLong = m_lengthKnown && length > maxBodyBytes;
        }
    }
    if (m_lengthKnown) {
        // Bytes past the announced length belong to no response.
        if (body.size() > m_remaining)
            body.truncate(int(m_remaining));
    }
    // A read that would pass the limit is dropped whole, not cut to fit.
    if (m_bodyTooLong || m_received + body.size() > maxBodyBytes) {
        m_bodyTooLong = true;
        return QByteArray();
    }
    m_received += body.size();
    if (m_lengthKnown)
        m_remaining -= body.size();
    return body;
}

void HttpResponseReader::parseHeader(const QByteArray &head)
{
    m_headerText = QString::fromUtf8(head);
    const QStringList lines = m_headerText.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        // Only the first ":" ends the name: values such as dates or cookie
        // expiry times hold further colons.
        const int colon = line.indexOf(QLatin1Char(':'));
        if (colon < 0)
            continue;
        // Lower case lets lookups match however the server spells a name. The status line normally
        // has no colon and was skipped above; trimming also removes the CR that splitting at LF
        // leaves.
        const QString name = line.left(colon).trimmed().toLower();
        if (name.isEmpty())
            continue;
        const QString value = line.mid(colon + 1).trimmed();
        m_headers.insert(name, value);
        if (name == QLatin1String("set-cookie")) {
            // Kept apart with its own flag, because m_headers still holds fields of earlier
            // responses and cannot tell whether this one set a cookie.
            setCookie = value;
            cookiePending = true;
        }
    }
}

bool HttpResponseReader::takeSetCookie(QString *field)
{
    if (!cookiePending)
        return false;
    cookiePending = false;
    *field = setCookie;
    return true;
}

// Example: sid="ab12"; Path=/ gives the name sid and the value ab12. Only the first "=" separates,
// so sid=a=b gives a=b.
bool HttpResponseReader::splitSetCookie(const QString &field, QString *name, QString *value)
{
    const int eq = field.indexOf(QLatin1Char('='));
    if (eq < 0)
        return false;
    *name = field.left(eq).trimmed();
    QString text = field.mid(eq + 1);
    const int semicolon = text.indexOf(QLatin1Char(';'));
    if (semicolon >= 0)
        text.truncate(semicolon);
    text = text.trimmed();
    text.remove(QLatin1Char('"'));
    *value = text;
    return true;
}
