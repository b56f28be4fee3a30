// Feeds a sequence of designer datagrams and waits that ran out to the
// viewer's download, as its dialog hands them over, and checks the finished
// package as the dialog does before it keeps one. The input is a list of
// steps, each starting with one byte:
//   0            the wait for an answer ran out
//   1            a new download (when none runs)
//   2            the datagram before, once more
//   3 hi lo ...  a datagram of (hi * 256 + lo) bytes, at most the datagram limit
//   4 .. 255     a datagram of (byte - 4) bytes
// The download never holds more than it announced, completes with exactly
// that, repeats an unanswered request at most ProjectDownload::maxRepeats
// times, and never asks for anything but "START" or the bytes it holds.
#include "packagecheck.h"
#include "projecttransfer.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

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
    void begin()
    {
        check(m_download.start() == "START");
        m_buffer.close();
        m_buffer.setData(QByteArray());
        m_repeats = 0;
    }

    void timeout()
    {
        const bool running = m_download.running();
        const ProjectDownload::Step step = m_download.repeat();
        if (!running) {
            check(step == ProjectDownload::Step::Wait);
            return;
        }
        if (step == ProjectDownload::Step::Send) {
            check(++m_repeats <= ProjectDownload::maxRepeats);
            checkRequest();
        } else {
            check(step == ProjectDownload::Step::Failed && m_repeats == ProjectDownload::maxRepeats);
        }
    }

    void datagram(const QByteArray &bytes)
    {
        switch (m_download.take(bytes)) {
        case ProjectDownload::Step::Announced:
            check(m_download.announcedSize() > 0 && isPlainProjectName(m_download.projectName()));
            m_buffer.setData(QByteArray());
            m_buffer.open(QIODevice::WriteOnly);
            m_download.receiveInto(&m_buffer);
            sent();
            break;
        case ProjectDownload::Step::Send:
            sent();
            break;
        case ProjectDownload::Step::Complete:
            check(m_buffer.size() == m_download.announcedSize() && !m_download.running());
            checkPackage(m_buffer.data());
            break;
        case ProjectDownload::Step::Failed:
            check(!m_download.running());
            break;
        case ProjectDownload::Step::Wait:
            break;
        }
        if (m_download.running() && !m_download.awaitingStartReply())
            check(m_buffer.size() == m_download.received() && m_download.received() < m_download.announcedSize());
    }

    bool running() const { return m_download.running(); }

private:
    // A new request went out: its repeats count afresh.
    void sent()
    {
        m_repeats = 0;
        checkRequest();
    }
    void checkRequest()
    {
        const QByteArray request = m_download.request();
        if (m_download.awaitingStartReply())
            check(request == "START");
        else
            check(request == QByteArray::number(m_download.received()));
    }

    ProjectDownload m_download;
    QBuffer m_buffer;
    int m_repeats = 0;
};

void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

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
    return 0;
}
