#pragma once

#include <QByteArray>
#include <QIODevice>
#include <memory>

// Unpacks the payload of a firmware image as a stream: a 4-byte big-endian length,
// then a zlib stream (RFC 1950), the form of qCompress. It takes and refuses exactly
// what qUncompress does: the length is only a first guess of the size, bytes after
// the end of the stream are ignored, and a payload of at most 4 bytes, a damaged or
// cut stream, or a stated or real size that reaches the byte-array limit are refused.
// Unlike qUncompress it holds one piece of packed input and nothing of the output
// but what the caller's buffer takes, whatever the length field says.
class PayloadReader
{
public:
    enum class State { Unpacking, Complete, Refused };
    // Why a payload was refused: a broken or cut stream, or one that reaches SizeLimit.
    enum class Refusal { None, Damaged, TooLarge };

    static constexpr qint64 DefaultPieceBytes = 256 * 1024;
    // From this size on qUncompress refuses a stated length, or a buffer it would
    // have to grow to (it starts at the stated length and doubles it).
    static constexpr quint64 SizeLimit = 2147483623;

    // Reads the device from its current position on, pieceBytes at a time.
    explicit PayloadReader(QIODevice &packed, qint64 pieceBytes = DefaultPieceBytes);
    ~PayloadReader();
    PayloadReader(const PayloadReader &) = delete;
    PayloadReader &operator=(const PayloadReader &) = delete;

    // Unpacks up to room bytes into out and returns how many; fewer only once the
    // state is no longer Unpacking.
    qint64 read(char *out, qint64 room);
    State state() const { return m_state; }
    Refusal refusal() const { return m_refusal; }
    // The length the payload states, once its first four bytes have been read.
    quint64 statedLength() const { return m_stated; }
    quint64 unpackedBytes() const { return m_unpacked; }
    // The stream's own running check sum (Adler-32) of everything unpacked so far.
    quint32 runningSum() const;

private:
    struct Stream;

    bool fillInput();
    void takeLength();
    void count(quint64 produced);
    void refuse(Refusal why);

    QIODevice &m_packed;
    const qint64 m_pieceBytes;
    QByteArray m_piece;
    std::unique_ptr<Stream> m_stream;
    State m_state = State::Unpacking;
    Refusal m_refusal = Refusal::None;
    bool m_inputEnded = false;
    int m_lengthBytes = 0;
    quint64 m_stated = 0;
    quint64 m_capacity = 0; // the buffer qUncompress would hold by now
    quint64 m_unpacked = 0;
};

// The whole payload in one array, empty when it is refused: what qUncompress gives.
QByteArray unpackAll(QIODevice &packed, qint64 pieceBytes = PayloadReader::DefaultPieceBytes);
