#include "projecttransfer.h"

#include <QElapsedTimer>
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

QByteArray answerProjectRequest(const ProjectRequest &request, const QString &projectName, QIODevice *package,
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
    // A position the device refuses (a buffer refuses one beyond its end)
    // would leave the previous one to be read from.
    if (!package->seek(request.offset))
        return QByteArray();
    const qint64 pos = package->pos();
    if (size > 0 && pos <= size)
        *shared = int(pos * 100 / size);
    if (pos >= size)
        return QByteArray();
    return package->read(projectChunkSize);
}

ProjectDownload::ProjectDownload()
{
    QElapsedTimer clock;
    clock.start();
    m_clock = [clock] { return clock.elapsed(); };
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
    m_probe = 0;
    m_probesAnswered = 0;
    m_afterProbe.clear();
    m_lastProbe = 0;
    m_probeLengths.clear();
}

QByteArray ProjectDownload::request() const
{
    return m_state == State::StartSent ? QByteArray("START") : QByteArray::number(m_received);
}

QByteArray ProjectDownload::probe() const
{
    return QByteArray::number(qint64(m_size) - m_probe);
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
    if (m_sends > 1) {
        m_awaited.append({reply, m_sends - 1});
        if (m_awaited.size() > maxAwaitedCopies)
            m_awaited.removeFirst();
    }
    m_recent.append(reply);
    if (m_recent.size() > recentReplies)
        m_recent.removeFirst();
    m_probe = 0;
    m_probesAnswered = 0;
    m_afterProbe.clear();
    m_sends = 1;
    m_silence = 0;
    m_interval = m_srtt < 0 ? initialInterval
                            : qBound(minInterval, int(m_srtt + 4 * m_rttvar + 0.5), maxInterval);
    m_sentAt = m_clock();
}

bool ProjectDownload::isProbeAnswer(int size) const
{
    return m_probeLengths.contains(size);
}

// The probe asks for the last few bytes of the package, a length that no
// chunk has (neither a whole one nor the last) and no probe of this download
// had before. Without such a length there is no probe; the request then goes
// out again when its wait runs out.
ProjectDownload::Step ProjectDownload::startProbe()
{
    const int last = int((m_size - 1) % projectChunkSize) + 1;
    for (int tries = 0; tries < projectChunkSize; ++tries) {
        m_lastProbe = m_lastProbe % (projectChunkSize - 1) + 1;
        if (m_lastProbe != last && m_lastProbe <= m_size && !isProbeAnswer(m_lastProbe)) {
            m_probe = m_lastProbe;
            m_probeLengths.append(m_probe);
            if (m_probeLengths.size() > recentReplies)
                m_probeLengths.removeFirst();
            // Answers to the copies sent before the probe come before its answer.
            m_sends = 1;
            m_sentAt = m_clock();
            return Step::Probe;
        }
    }
    return Step::Wait;
}

// A datagram of known bytes that comes once a probe has been answered: the
// designer answers in order, so it answers the request. A network that holds
// a datagram back breaks that order, and a copy held back is most likely one
// of an older reply: bytes like the last reply are taken after one probe,
// bytes like an older one only when they come again after a second.
bool ProjectDownload::isAnswerAfterProbe(const QByteArray &datagram) const
{
    if (m_probesAnswered == 0)
        return false;
    return datagram == m_recent.last() || (m_probesAnswered > 1 && datagram == m_afterProbe);
}

ProjectDownload::Step ProjectDownload::take(const QByteArray &datagram)
{
    if (m_state == State::Idle || m_state == State::Announced)
        return Step::Wait;
    if (m_state == State::Receiving) {
        if (datagram.isEmpty()) {
            // The designer has nothing at this offset: its package is shorter
            // than it announced, and asking again would get the same answer.
            return fail("no data before the announced size");
        }
        if (m_probe > 0 && datagram.size() == m_probe) {
            // Whatever was sent before the probe has been answered now.
            m_probe = 0;
            ++m_probesAnswered;
            m_awaited.clear();
            return Step::Wait;
        }
    }
    const bool known = m_recent.contains(datagram);
    // The answer to the outstanding request has a known length; a copy or a
    // probe's answer of another length cannot be it.
    if (m_state == State::Receiving && datagram.size() != qMin<qint64>(projectChunkSize, m_size - m_received)
        && (known || isProbeAnswer(datagram.size())))
        return Step::Wait;
    if (isLateCopy(datagram))
        return Step::Wait;
    if (!known || isAnswerAfterProbe(datagram))
        return accept(datagram);
    if (m_probe > 0)
        return Step::Wait;
    if (m_probesAnswered > 0)
        m_afterProbe = datagram;
    return startProbe();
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
    if (datagram.size() > m_size - m_received)
        return fail("more data than announced");
    if (m_device->write(datagram) != datagram.size())
        return fail("the package cannot be written");
    m_received += datagram.size();
    // Within alike chunks every request goes out behind a probe, so that an
    // answer of the same bytes can be taken as it comes.
    const bool alike = m_probesAnswered > 0;
    progressed(datagram);
    if (m_received < m_size)
        return alike && startProbe() == Step::Probe ? Step::Probe : Step::Send;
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
    ++m_sends;
    m_sentAt = m_clock();
    // A probe whose answer has not come goes out again with the request: the
    // answer to either copy shows that what was sent before it is answered.
    return m_probe > 0 ? Step::Probe : Step::Send;
}
