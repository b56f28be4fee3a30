#include "projecttransfer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QIODevice>
#include <QStringList>

#include <memory>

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

QByteArray answerProjectRequest(const ProjectRequest &request, const QString &projectName, QFile *package,
                                int *shared)
{
    const qint64 size = package->isOpen() ? package->size() : 0;
    if (request.start) {
        *shared = 0;
        return (projectName + QLatin1Char('=') + QString::number(size)).toLatin1();
    }
    // Seeking to a negative offset fails and would leave the position of the
    // previous answer; such a request gets nothing.
    if (request.offset < 0 || !package->isOpen())
        return QByteArray();
    package->seek(request.offset);
    const qint64 pos = package->pos();
    if (size > 0 && pos <= size)
        *shared = int(pos * 100 / size);
    if (pos >= size)
        return QByteArray();
    return package->read(projectChunkSize);
}

ProjectDownload::ProjectDownload()
{
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    m_clock = [clock] { return clock->elapsed(); };
}

QByteArray ProjectDownload::start()
{
    stop();
    m_state = State::StartSent;
    m_sends = 1;
    m_sentAt = m_clock();
    return request();
}

void ProjectDownload::stop()
{
    m_state = State::Idle;
    m_device = nullptr;
    m_received = 0;
    m_sends = 0;
    m_silence = 0;
    m_interval = initialInterval;
    m_srtt = -1;
    m_rttvar = 0;
    m_awaited.clear();
    m_recent.clear();
    m_sightings.clear();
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

ProjectDownload::Sighting *ProjectDownload::sighting(const QByteArray &datagram)
{
    for (Sighting &seen : m_sightings) {
        if (seen.datagram == datagram)
            return &seen;
    }
    return nullptr;
}

// A round trip counts only for a request that went out once: the answer to
// a repeated one may belong to any of its copies.
void ProjectDownload::measure()
{
    if (m_sends != 1)
        return;
    const double rtt = double(qMax<qint64>(0, m_clock() - m_sentAt));
    if (m_srtt < 0) {
        m_srtt = rtt;
        m_rttvar = rtt / 2;
    } else {
        m_rttvar = 0.75 * m_rttvar + 0.25 * qAbs(m_srtt - rtt);
        m_srtt = 0.875 * m_srtt + 0.125 * rtt;
    }
}

// The designer has answered the outstanding request with reply: its
// further answers are looked for, and the next request waits afresh.
void ProjectDownload::progressed(const QByteArray &reply)
{
    measure();
    // Every datagram of these bytes seen while the request was outstanding
    // was one of its answers, or harmless since it had the same bytes.
    const Sighting *seen = sighting(reply);
    const int outstanding = m_sends - 1 - (seen ? seen->count : 0);
    if (outstanding > 0) {
        m_awaited.append({reply, outstanding});
        if (m_awaited.size() > maxAwaitedCopies)
            m_awaited.removeFirst();
    }
    m_recent.append(reply);
    if (m_recent.size() > recentReplies)
        m_recent.removeFirst();
    m_sightings.clear();
    m_sends = 1;
    m_silence = 0;
    m_interval = m_srtt < 0 ? initialInterval
                            : qBound(minInterval, int(m_srtt + 4 * m_rttvar + 0.5), maxInterval);
    m_sentAt = m_clock();
}

ProjectDownload::Step ProjectDownload::sendAgain()
{
    ++m_sends;
    m_sentAt = m_clock();
    return Step::Send;
}

ProjectDownload::Step ProjectDownload::take(const QByteArray &datagram)
{
    if (m_state == State::Idle || m_state == State::Announced)
        return Step::Wait;
    Sighting *seen = sighting(datagram);
    const bool seenBefore = seen && seen->sends < m_sends;
    if (!seen) {
        m_sightings.append({datagram, 0, m_sends});
        if (m_sightings.size() > maxSightings)
            m_sightings.removeFirst();
        seen = &m_sightings.last();
    }
    if (isLateCopy(datagram)) {
        ++seen->count;
        return Step::Wait;
    }
    if (!m_recent.contains(datagram))
        return accept(datagram);
    // The answer to the outstanding request has a known length; a copy of
    // another length cannot be it.
    if (m_state == State::Receiving && datagram.size() != qMin<qint64>(projectChunkSize, m_size - m_received)) {
        ++seen->count;
        return Step::Wait;
    }
    if (!seenBefore) {
        // A copy of an earlier reply, or the answer with the same bytes:
        // only an answer comes again once the request has gone out anew.
        ++seen->count;
        return sendAgain();
    }
    return accept(datagram);
}

ProjectDownload::Step ProjectDownload::accept(const QByteArray &datagram)
{
    if (m_state == State::Receiving)
        return takeChunk(datagram);
    QString name;
    qint32 size = 0;
    if (!parseStartReply(datagram, &name, &size))
        return Step::Wait;
    m_name = name;
    m_size = size;
    progressed(datagram);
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
    m_sentAt = m_clock();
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
    progressed(datagram);
    if (m_received < m_size)
        return Step::Send;
    m_state = State::Idle;
    m_device = nullptr;
    m_awaited.clear();
    m_recent.clear();
    return Step::Complete;
}

ProjectDownload::Step ProjectDownload::repeat()
{
    if (m_state != State::StartSent && m_state != State::Receiving)
        return Step::Wait;
    m_silence += m_interval;
    if (m_silence >= maxSilence)
        return fail("no answer");
    m_interval = qMin(2 * m_interval, maxInterval);
    return sendAgain();
}
