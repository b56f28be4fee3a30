#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <functional>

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

// The designer's answer to a request, read from its package file (open for
// reading, or closed when the save failed): the start reply, or up to
// projectChunkSize bytes from the offset on, empty at or after the end and
// for a negative offset. *shared is set to the share of the package sent
// before this chunk in percent, or left alone where there is none.
constexpr int projectChunkSize = 2048;
QByteArray answerProjectRequest(const ProjectRequest &request, const QString &projectName, QIODevice *package,
                                int *shared);

// The viewer's side of one download, without a socket: it is handed every
// datagram from the designer and every wait for an answer that ran out, and
// says what to send next and when the download has ended.
//
// Only one request is outstanding at a time. The replies carry no offsets,
// and the network may lose, delay or double any datagram, so a datagram is
// taken for the outstanding chunk only when it cannot be a copy of an earlier
// reply:
// - a datagram of other bytes than every reply taken lately is the answer;
// - the designer answers every copy of a request with the same bytes, so for
//   a reply taken while its request had gone out k times, the next k - 1
//   datagrams equal to it are dropped as those late answers;
// - any other datagram equal to a reply taken lately may be a copy that the
//   network made, or the answer when the chunk holds the same bytes (a
//   one-colour picture). It is not taken. A probe goes out, a request for the
//   last few bytes of the package whose answer no other datagram matches in
//   length, and then the request again: the designer answers in order, so
//   once the probe's answer is there, what comes next answers the request
//   (bytes like an older reply than the last need a second probe, since a
//   copy held back by the network is most likely one of those).
// Requests are repeated after an interval taken from the round trips of this
// download, doubled on each repeat, and the download gives up once the
// designer has sent nothing new for maxSilence.
class ProjectDownload
{
public:
    enum class Step {
        Send,      // send request() to the designer
        Probe,     // send probe(), then request()
        Wait,      // the datagram was dropped; keep waiting
        Announced, // a start reply was taken: hand the target to receiveInto()
        Complete,  // the announced size has arrived
        Failed,    // the download has ended without a package; failure() says why
    };
    // Milliseconds on a steady clock.
    using Clock = std::function<qint64()>;

    // The wait for an answer before the first round trip is measured.
    static constexpr int initialInterval = 1000;
    // A designer on the local network answers within a millisecond, but the
    // timer and the event loop are not that precise.
    static constexpr int minInterval = 200;
    // A wait longer than this only makes a lost datagram cost more.
    static constexpr int maxInterval = 4000;
    // A designer that has sent nothing new for this long has gone away.
    static constexpr int maxSilence = 10000;
    // Replies whose late answers are still looked for, and replies that a
    // copy may still come of. The network does not hold back a datagram
    // for this many further exchanges.
    static constexpr int maxAwaitedCopies = 64;
    static constexpr int recentReplies = 64;

    ProjectDownload();
    // Tests and the fuzz target run the download on a clock of their own.
    void setClock(Clock clock) { m_clock = std::move(clock); }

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
    // The outstanding request got no answer within repeatInterval(): Send
    // (the same request again) or, after maxSilence, Failed.
    Step repeat();
    // How long to wait for an answer to the request just sent.
    int repeatInterval() const { return m_interval; }

    // The outstanding request, and the probe that goes before it.
    QByteArray request() const;
    QByteArray probe() const;
    // Why the download failed: a debug text.
    const char *failure() const { return m_failure; }
    QString projectName() const { return m_name; }
    qint32 announcedSize() const { return m_size; }
    qint64 received() const { return m_received; }

private:
    enum class State { Idle, StartSent, Announced, Receiving };
    struct Copies
    {
        QByteArray reply;
        int count;
    };
    Step fail(const char *why);
    Step accept(const QByteArray &datagram);
    Step takeChunk(const QByteArray &datagram);
    void progressed(const QByteArray &reply);
    bool isLateCopy(const QByteArray &datagram);
    Step startProbe();
    bool isProbeAnswer(int size) const;
    bool isAnswerAfterProbe(const QByteArray &datagram) const;
    void measure();

    Clock m_clock;
    State m_state = State::Idle;
    QIODevice *m_device = nullptr;
    QString m_name;
    qint32 m_size = 0;
    qint64 m_received = 0;
    int m_sends = 0; // how often the outstanding request has gone out
    qint64 m_sentAt = 0;
    int m_silence = 0; // milliseconds of waits that ran out since the designer last sent something new
    int m_interval = initialInterval;
    double m_srtt = -1; // smoothed round trip; below 0 before the first
    double m_rttvar = 0;
    QList<Copies> m_awaited;
    QList<QByteArray> m_recent;
    // The probe's answer has this many bytes; 0 while none is out. The
    // lengths of earlier probes' answers are kept, for their late copies.
    int m_probe = 0;
    int m_probesAnswered = 0; // for the outstanding request
    QByteArray m_afterProbe; // known bytes that came after the last probe's answer
    int m_lastProbe = 0;
    QList<int> m_probeLengths;
    const char *m_failure = "";
};
