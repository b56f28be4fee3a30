#include "projecttransfer.h"

#include <QIODevice>
#include <QStringList>

QString projectDatagramText(const QByteArray &datagram)
{
    QByteArray bytes = datagram.left(projectDatagramLimit);
    const int zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    return QString::fromLatin1(bytes);
}

ProjectRequest parseProjectRequest(const QByteArray &datagram)
{
    const QString text = projectDatagramText(datagram);
    ProjectRequest request;
    if (text == QLatin1String("START")) {
        request.start = true;
        return request;
    }
    bool ok = false;
    const int offset = text.trimmed().toInt(&ok, 10);
    request.offset = ok ? offset : 0;
    return request;
}

bool isPlainProjectName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
        && !name.contains(QLatin1Char(':'));
}

bool parseStartReply(const QByteArray &datagram, QString *name, qint32 *size)
{
    const QStringList parts = projectDatagramText(datagram).split(QLatin1Char('='), Qt::KeepEmptyParts);
    if (parts.size() < 2)
        return false;
    bool ok = false;
    const int announced = parts.at(1).toInt(&ok, 10);
    if (!ok || announced <= 0 || !isPlainProjectName(parts.at(0)))
        return false;
    *name = parts.at(0);
    *size = announced;
    return true;
}

QByteArray ProjectDownload::start()
{
    stop();
    m_state = State::StartSent;
    m_sends = 1;
    return request();
}

void ProjectDownload::stop()
{
    m_state = State::Idle;
    m_device = nullptr;
    m_received = 0;
    m_sends = 0;
    m_awaited.clear();
}

QByteArray ProjectDownload::request() const
{
    return m_state == State::StartSent ? QByteArray("START") : QByteArray::number(m_received);
}

ProjectDownload::Step ProjectDownload::fail(const char *why)
{
    m_failure = why;
    stop();
    return Step::Failed;
}

void ProjectDownload::awaitCopies(const QByteArray &reply)
{
    if (m_sends < 2)
        return;
    m_awaited.append({reply, m_sends - 1});
    if (m_awaited.size() > maxAwaitedCopies)
        m_awaited.removeFirst();
}

bool ProjectDownload::isLateCopy(const QByteArray &datagram)
{
    for (int i = 0; i < m_awaited.size(); ++i) {
        if (m_awaited.at(i).reply != datagram)
            continue;
        if (--m_awaited[i].count == 0)
            m_awaited.removeAt(i);
        return true;
    }
    return false;
}

ProjectDownload::Step ProjectDownload::take(const QByteArray &datagram)
{
    if (m_state == State::Idle || m_state == State::Announced || isLateCopy(datagram))
        return Step::Wait;
    if (m_state == State::Receiving)
        return takeChunk(datagram);
    QString name;
    qint32 size = 0;
    if (!parseStartReply(datagram, &name, &size))
        return Step::Wait;
    m_name = name;
    m_size = size;
    awaitCopies(datagram);
    m_state = State::Announced;
    return Step::Announced;
}

void ProjectDownload::receiveInto(QIODevice *device)
{
    if (m_state != State::Announced)
        return;
    m_device = device;
    m_received = 0;
    m_sends = 1;
    m_state = State::Receiving;
}

ProjectDownload::Step ProjectDownload::takeChunk(const QByteArray &datagram)
{
    if (datagram.isEmpty()) {
        // The designer has nothing at this offset: its package is shorter
        // than it announced, and asking again would get the same answer.
        return fail("no data before the announced size");
    }
    if (datagram.size() > m_size - m_received)
        return fail("more data than announced");
    if (m_device->write(datagram) != datagram.size())
        return fail("the package cannot be written");
    m_received += datagram.size();
    awaitCopies(datagram);
    m_sends = 1;
    if (m_received < m_size)
        return Step::Send;
    m_state = State::Idle;
    m_device = nullptr;
    m_awaited.clear();
    return Step::Complete;
}

ProjectDownload::Step ProjectDownload::repeat()
{
    if (m_state != State::StartSent && m_state != State::Receiving)
        return Step::Wait;
    if (m_sends > maxRepeats)
        return fail("no answer");
    ++m_sends;
    return Step::Send;
}
