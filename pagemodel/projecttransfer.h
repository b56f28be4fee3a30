#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

class QIODevice;

// The two sides of the UDP project transfer read each datagram with these,
// so the designer's server, the viewer's client and the fuzz targets share
// one parse step.

// A request to the designer's server: "START", or the offset of a chunk.
struct ProjectRequest
{
    bool start = false;
    qint64 offset = 0;
};

// At most this many bytes of a datagram are read.
constexpr int projectDatagramLimit = 4096;

// The text up to the first zero byte is the request: "START" exactly, or a
// decimal offset (blanks around it allowed); anything else asks for offset 0.
ProjectRequest parseProjectRequest(const QByteArray &datagram);

// The server's start reply "<name>=<size>" with a name that can become a
// file name in the projects folder and a size above 0; false otherwise.
bool parseStartReply(const QByteArray &datagram, QString *name, qint32 *size);

// The reply's project name names a file in the projects folder.
bool isPlainProjectName(const QString &name);

// The text of a datagram: its first bytes up to a zero byte, as Latin-1.
QString projectDatagramText(const QByteArray &datagram);

// The viewer's side of one download, without a socket: it is handed every
// datagram from the designer and every wait for an answer that ran out, and
// says what to send next and when the download has ended.
//
// Only one request is outstanding at a time, and a request that got no
// answer is sent again. The replies carry no offsets, so a late answer to an
// earlier copy of a request cannot be told from the answer to the request
// now outstanding by where it belongs; it is told by its bytes instead. The
// designer answers every copy of a request with the same bytes, so for each
// reply taken while its request had gone out k times, the next k - 1
// datagrams equal to it are dropped as those late copies. A new chunk that
// happens to equal such a reply is dropped too; its request is then sent
// again and the copy answering it is taken.
class ProjectDownload
{
public:
    enum class Step {
        Send,      // send request() to the designer
        Wait,      // the datagram was dropped; keep waiting
        Announced, // a start reply was taken: hand the target to receiveInto()
        Complete,  // the announced size has arrived
        Failed,    // the download has ended without a package; failure() says why
    };

    // How often a request that went unanswered is sent again before the
    // download gives up: a lost datagram or two on a local network is
    // survived, a designer that has gone is noticed within seconds.
    static constexpr int maxRepeats = 3;
    // Replies whose late copies are still looked for. A datagram on a local
    // network is not held back for this many further exchanges.
    static constexpr int maxAwaitedCopies = 64;

    // Begins a download; the start request is to be sent.
    QByteArray start();
    // Ends the download, whatever its state.
    void stop();
    bool running() const { return m_state != State::Idle; }
    bool awaitingStartReply() const { return m_state == State::StartSent; }

    // A datagram from the designer.
    Step take(const QByteArray &datagram);
    // After Announced: the package goes into device, open for writing and
    // empty; then the request for offset 0 is to be sent.
    void receiveInto(QIODevice *device);
    // The outstanding request got no answer in time: Send (the same request
    // again) or, once it has been repeated maxRepeats times, Failed.
    Step repeat();

    // The outstanding request.
    QByteArray request() const;
    // Why the download failed: a debug text.
    const char *failure() const { return m_failure; }
    QString projectName() const { return m_name; }
    qint32 announcedSize() const { return m_size; }
    qint64 received() const { return m_received; }

private:
    enum class State { Idle, StartSent, Announced, Receiving };
    struct AwaitedCopies
    {
        QByteArray reply;
        int count;
    };
    Step fail(const char *why);
    Step takeChunk(const QByteArray &datagram);
    void awaitCopies(const QByteArray &reply);
    bool isLateCopy(const QByteArray &datagram);

    State m_state = State::Idle;
    QIODevice *m_device = nullptr;
    QString m_name;
    qint32 m_size = 0;
    qint64 m_received = 0;
    int m_sends = 0; // how often the outstanding request has gone out
    QList<AwaitedCopies> m_awaited;
    const char *m_failure = "";
};
