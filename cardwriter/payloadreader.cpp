/*
 * Inflates a length-prefixed zlib stream piece by piece into buffers of the caller. The first
 * read() takes the length through takeLength(); after that each round of its loop refills used-up
 * input, inflates, and lets count() check the size limit. The state moves once from Unpacking to
 * Complete or Refused and stays there, which ends the loops in read() and unpackAll().
 */
#include "payloadreader.h"

#include <limits>
#include <zlib.h>

struct PayloadReader::Stream
{
    z_stream z{};
    // Whether inflateInit() succeeded; only then may the destructor call inflateEnd().
    bool open = false;
};

PayloadReader::PayloadReader(QIODevice &packed, qint64 pieceBytes)
    : m_packed(packed), m_pieceBytes(qBound<qint64>(1, pieceBytes, std::numeric_limits<int>::max())),
      m_stream(new Stream)
{
    m_stream->open = inflateInit(&m_stream->z) == Z_OK;
    if (!m_stream->open)
        refuse(Refusal::Damaged);
}

void PayloadReader::refuse(Refusal why)
{
    m_state = State::Refused;
    m_refusal = why;
}

quint32 PayloadReader::runningSum() const
{
    return quint32(m_stream->z.adler);
}

PayloadReader::~PayloadReader()
{
    if (m_stream->open)
        inflateEnd(&m_stream->z);
}

bool PayloadReader::fillInput()
{
    if (m_inputEnded)
        return false;
    m_piece.resize(int(m_pieceBytes));
    const qint64 got = m_packed.read(m_piece.data(), m_pieceBytes);
    if (got <= 0) {
        // A read error ends the input as well: the stream is then cut short.
        m_inputEnded = true;
        m_piece.clear();
        return false;
    }
    // inflate() reads straight from m_piece, so the array may be refilled only when avail_in is 0;
    // both callers check that first.
    m_stream->z.next_in = reinterpret_cast<Bytef *>(m_piece.data());
    m_stream->z.avail_in = uInt(got);
    return true;
}

void PayloadReader::takeLength()
{
    z_stream &z = m_stream->z;
    while (m_lengthBytes < 4) {
        if (z.avail_in == 0 && !fillInput()) {
            refuse(Refusal::Damaged); // cut short before its length
            return;
        }
        // Most significant byte first: 00 00 01 00 gives 256.
        m_stated = (m_stated << 8) | *z.next_in;
        ++z.next_in;
        --z.avail_in;
        ++m_lengthBytes;
    }
    // At least 1, because count() doubles this value and doubling 0 would never end.
    m_capacity = qMax<quint64>(m_stated, 1);
    if (m_capacity >= SizeLimit)
        refuse(Refusal::TooLarge);
}

void PayloadReader::count(quint64 produced)
{
    m_unpacked += produced;
    // With a stated length of 100 and 350 bytes unpacked, the capacity goes from 100 to 200 to
    // 400.
    while (m_unpacked > m_capacity) {
        m_capacity *= 2;
        if (m_capacity >= SizeLimit) {
            refuse(Refusal::TooLarge);
            return;
        }
    }
}

qint64 PayloadReader::read(char *out, qint64 room)
{
    if (m_state == State::Unpacking && m_lengthBytes < 4)
        takeLength();
    z_stream &z = m_stream->z;
    qint64 done = 0;
    while (m_state == State::Unpacking && done < room) {
        // At the end of the input inflate is asked once more, to tell an ended stream from a cut one.
        if (z.avail_in == 0)
            fillInput();
        const uInt space = uInt(qMin<qint64>(room - done, std::numeric_limits<uInt>::max()));
        z.next_out = reinterpret_cast<Bytef *>(out + done);
        z.avail_out = space;
        const int result = inflate(&z, Z_NO_FLUSH);
        const uInt produced = space - z.avail_out;
        done += produced;
        count(produced);
        if (m_state != State::Unpacking)
            break;
        // Z_BUF_ERROR only says that inflate() could make no progress: after the end of the input
        // that means a cut stream, before it the next round brings more.
        if (result == Z_STREAM_END)
            m_state = State::Complete;
        else if (result == Z_BUF_ERROR ? m_inputEnded : result != Z_OK)
            refuse(Refusal::Damaged);
    }
    return done;
}

QByteArray unpackAll(QIODevice &packed, qint64 pieceBytes)
{
    PayloadReader reader(packed, pieceBytes);
    QByteArray image;
    while (reader.state() == PayloadReader::State::Unpacking) {
        const int used = image.size();
        // Keeps the array's size below the largest int; the second resize cuts off what read() did
        // not fill.
        const qint64 step = qMin<qint64>(1024 * 1024, std::numeric_limits<int>::max() - 1 - qint64(used));
        if (step <= 0)
            return QByteArray();
        image.resize(used + int(step));
        image.resize(used + int(reader.read(image.data() + used, step)));
    }
    return reader.state() == PayloadReader::State::Complete ? image : QByteArray();
}
