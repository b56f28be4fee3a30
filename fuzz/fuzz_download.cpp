// Plays a download of the viewer against the designer's real answers over a
// network that the input drives, and checks the finished package as the
// dialog does before it keeps one. The input's first byte chooses the game:
//
// Even: a designer serves the package that the next two bytes (its length,
// high byte first, at most maxPackage) and the bytes after them give. Every
// request the download sends is answered at once, through the designer's own
// answer code, and the answers travel in order. Then each byte is a step:
//   0  the wait for an answer runs out      1  the first datagram arrives
//   2  the first datagram is lost           3  the first datagram is doubled
//   4  time passes (the next byte, x 8 ms)  5+ the first datagram arrives
// A download that completes holds exactly the served package.
//
// Odd: any datagrams, as the earlier form of this target fed them: each step
// starts with one byte: 0 the wait ran out, 1 a new download, 2 the datagram
// before once more, 3 hi lo ... a datagram of (hi * 256 + lo) bytes (at most
// the datagram limit), 4 .. 255 a datagram of (byte - 4) bytes.
//
// In both games the download never holds more than it announced, completes
// with exactly that, and asks only for "START", the bytes it holds or a probe
// at the package's end.
#include "packagecheck.h"
#include "projecttransfer.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <deque>

namespace {

// Enough for a few chunks, the last one short.
constexpr int maxPackage = 5 * projectChunkSize + 100;
// Datagrams in flight; a network holds no more for one client.
constexpr size_t maxInFlight = 256;

struct Input
{
    const uint8_t *data;
    size_t size;
    size_t at = 0;

    bool atEnd() const { return at >= size; }
    uint8_t byte() { return at < size ? data[at++] : 0; }
    QByteArray bytes(int count)
    {
        const int n = int(qMin<size_t>(size_t(count), size - at));
        const QByteArray result(reinterpret_cast<const char *>(data + at), n);
        at += size_t(n);
        return result;
    }
};

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// The dialog's check of a finished package, on a file as it keeps one.
void checkPackage(const QByteArray &bytes)
{
    static const QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/kalvo-fuzz-download-XXXXXX"));
    if (!dir.isValid())
        return;
    const QString path = dir.filePath(QStringLiteral("p.kvod.~part"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return;
        f.write(bytes);
    }
    isWholePackage(path);
    QFile::remove(path);
}

class Driver
{
public:
    Driver() { m_download.setClock([this] { return m_now; }); }

    // The designer that answers; without one, the input sends the datagrams.
    void serve(const QByteArray &package)
    {
        m_package.setData(package);
        m_package.open(QIODevice::ReadOnly);
        m_serving = true;
    }

    void begin()
    {
        m_inFlight.clear();
        m_buffer.close();
        m_buffer.setData(QByteArray());
        const QByteArray request = m_download.start();
        check(request == "START");
        send(request);
    }

    void timeout()
    {
        const bool running = m_download.running();
        const ProjectDownload::Step step = m_download.repeat();
        if (!running) {
            check(step == ProjectDownload::Step::Wait);
            return;
        }
        if (step == ProjectDownload::Step::Probe)
            sendProbe();
        else if (step == ProjectDownload::Step::Send)
            sendRequest();
        else
            check(step == ProjectDownload::Step::Failed && !m_download.running());
    }

    void passTime(int ms) { m_now += ms; }

    // The network's first datagram: arrives, is lost or is doubled.
    void arrive()
    {
        if (m_inFlight.empty())
            return;
        const QByteArray next = m_inFlight.front();
        m_inFlight.pop_front();
        datagram(next);
    }
    void lose()
    {
        if (!m_inFlight.empty())
            m_inFlight.pop_front();
    }
    void duplicate()
    {
        if (!m_inFlight.empty() && m_inFlight.size() < maxInFlight)
            m_inFlight.push_front(m_inFlight.front());
    }

    void datagram(const QByteArray &bytes)
    {
        const qint64 before = m_download.received();
        switch (m_download.take(bytes)) {
        case ProjectDownload::Step::Announced:
            check(m_download.announcedSize() > 0 && isPlainProjectName(m_download.projectName()));
            m_buffer.setData(QByteArray());
            m_buffer.open(QIODevice::WriteOnly);
            m_download.receiveInto(&m_buffer);
            sendRequest();
            break;
        case ProjectDownload::Step::Send:
            check(m_download.received() > before);
            sendRequest();
            break;
        case ProjectDownload::Step::Probe:
            sendProbe();
            break;
        case ProjectDownload::Step::Complete:
            check(m_buffer.size() == m_download.announcedSize() && !m_download.running());
            if (m_serving)
                check(m_buffer.data() == m_package.data());
            checkPackage(m_buffer.data());
            break;
        case ProjectDownload::Step::Failed:
            check(!m_download.running());
            break;
        case ProjectDownload::Step::Wait:
            check(m_download.received() == before);
            break;
        }
        if (m_download.running() && !m_download.awaitingStartReply())
            check(m_buffer.size() == m_download.received() && m_download.received() < m_download.announcedSize());
    }

    bool running() const { return m_download.running(); }

private:
    // A probe for the package's last few bytes, then the request.
    void sendProbe()
    {
        const QByteArray probe = m_download.probe();
        bool ok = false;
        const qint64 offset = probe.toLongLong(&ok);
        check(ok && offset > m_download.announcedSize() - projectChunkSize && offset < m_download.announcedSize());
        send(probe);
        sendRequest();
    }
    void sendRequest()
    {
        const QByteArray request = m_download.request();
        if (m_download.awaitingStartReply())
            check(request == "START");
        else
            check(request == QByteArray::number(m_download.received()));
        send(request);
    }
    // The designer answers at once; its answer is on its way.
    void send(const QByteArray &request)
    {
        if (!m_serving || m_inFlight.size() >= maxInFlight)
            return;
        int shared = 0;
        m_inFlight.push_back(
            answerProjectRequest(parseProjectRequest(request), QStringLiteral("F"), &m_package, &shared));
    }

    ProjectDownload m_download;
    QBuffer m_buffer;
    QBuffer m_package;
    bool m_serving = false;
    qint64 m_now = 0;
    std::deque<QByteArray> m_inFlight;
};

void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

void playDesigner(Input &in)
{
    const int length = qMin((in.byte() << 8) | in.byte(), maxPackage);
    Driver driver;
    driver.serve(in.bytes(length));
    driver.begin();
    while (!in.atEnd()) {
        switch (in.byte()) {
        case 0:
            driver.timeout();
            break;
        case 2:
            driver.lose();
            break;
        case 3:
            driver.duplicate();
            break;
        case 4:
            driver.passTime(in.byte() * 8);
            break;
        default:
            driver.arrive();
            break;
        }
    }
}

void playAnyDatagrams(Input &in)
{
    Driver driver;
    driver.begin();
    QByteArray last;
    while (!in.atEnd()) {
        const uint8_t step = in.byte();
        if (step == 0) {
            driver.timeout();
        } else if (step == 1) {
            if (!driver.running())
                driver.begin();
        } else if (step == 2) {
            driver.datagram(last);
        } else {
            int length = step - 4;
            if (step == 3)
                length = qMin((in.byte() << 8) | in.byte(), projectDatagramLimit);
            last = in.bytes(length);
            driver.datagram(last);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // The package reader's debug line for every broken head would drown the
    // fuzzer's own output.
    qInstallMessageHandler(quiet);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Input in{data, size};
    if (in.byte() % 2 == 0)
        playDesigner(in);
    else
        playAnyDatagrams(in);
    return 0;
}
