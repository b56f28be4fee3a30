/*
 * Unpacks a payload twice: checkPayload notes length and check sum after each piece, then
 * ImageUnpacker unpacks it again in its own thread while writeImageChunks puts the chunks on the
 * card. Buffers circulate between two queues: the thread takes one from m_free, fills it and
 * passes it on through m_ready, and next gives it back when the writer asks for more. m_mutex
 * guards the queues, the outcome and the lengths; m_changed wakes either side. The sums match only
 * if both passes use the same offset and chunk size.
 */
#include "imagewrite.h"

#include <cstring>
#include <limits>

namespace {

// Chunks in flight at most, the writer's one included, and about the bytes they may hold.
constexpr qint64 MaxChunksAhead = 8;
constexpr qint64 ReadAheadBytes = 16 * 1024 * 1024;

} // namespace

quint64 imageSectors(quint64 bytes, quint64 sectorSize)
{
    // Rounds up: 1025 bytes in sectors of 512 give (1025 + 511) / 512 = 3. A sector size of 0
    // gives 0 instead of a division by zero.
    return sectorSize ? (bytes + sectorSize - 1) / sectorSize : 0;
}

PayloadCheck checkPayload(QIODevice &file, qint64 payloadOffset, qint64 chunkBytes,
                          const std::function<bool(double)> &afterChunk)
{
    PayloadCheck check;
    if (!file.seek(payloadOffset))
        return check;
    // At least 1, so that a file that ends at the payload offset does not make the share below
    // divide by zero.
    const double packedBytes = double(qMax<qint64>(1, file.size() - payloadOffset));
    PayloadReader reader(file);
    QByteArray scratch(int(qBound<qint64>(1, chunkBytes, std::numeric_limits<int>::max())), Qt::Uninitialized);
    while (reader.state() == PayloadReader::State::Unpacking) {
        if (reader.read(scratch.data(), scratch.size()) > 0)
            check.sums.push_back(PieceSum{reader.unpackedBytes(), reader.runningSum()});
        if (reader.state() == PayloadReader::State::Unpacking
            && !afterChunk(qMin(1.0, double(file.pos() - payloadOffset) / packedBytes))) {
            check.outcome = PayloadCheck::Outcome::Stopped;
            return check;
        }
    }
    if (reader.state() == PayloadReader::State::Complete) {
        check.outcome = PayloadCheck::Outcome::Sound;
        check.unpackedBytes = reader.unpackedBytes();
    } else {
        check.outcome = reader.refusal() == PayloadReader::Refusal::TooLarge ? PayloadCheck::Outcome::TooLarge
                                                                              : PayloadCheck::Outcome::Damaged;
        check.sums.clear();
    }
    return check;
}

ImageUnpacker::ImageUnpacker(QIODevice &file, qint64 payloadOffset, qint64 chunkBytes,
                             const std::vector<PieceSum> *checked)
    : m_file(file), m_checked(checked),
      m_chunkBytes(qBound<qint64>(1, chunkBytes, std::numeric_limits<int>::max()))
{
    // At least two, because run keeps one filled buffer back while it fills the next. With chunks
    // of 512 KiB 32 would fit, and the cap makes it 8; with chunks of 4 MiB there are 4.
    const qint64 buffers = qBound<qint64>(2, ReadAheadBytes / m_chunkBytes, MaxChunksAhead);
    m_free.resize(size_t(buffers));
    if (!m_file.isOpen() || !m_file.seek(payloadOffset)) {
        // No thread is started that could change the outcome later; Refused keeps waitForStart and
        // next from waiting forever.
        m_outcome = Outcome::Refused;
        return;
    }
    m_thread = std::thread(&ImageUnpacker::run, this);
}

ImageUnpacker::~ImageUnpacker()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Set under the lock, so that the thread cannot miss it between testing its condition and
        // falling asleep. The join must come before the members it uses are destroyed.
        m_stop = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

bool ImageUnpacker::takeFreeBuffer(QByteArray &buffer)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return m_stop || !m_free.empty(); });
    if (m_stop)
        return false;
    buffer = std::move(m_free.front());
    m_free.pop_front();
    return true;
}

void ImageUnpacker::run()
{
    PayloadReader reader(m_file);
    // A chunk is handed out only once the stream has been unpacked correctly past its
    // end, so that the chunk in which a damaged stream breaks off never reaches the card.
    QByteArray held;
    PayloadReader::State state = PayloadReader::State::Unpacking;
    while (state == PayloadReader::State::Unpacking) {
        QByteArray buffer;
        if (!takeFreeBuffer(buffer))
            return;
        buffer.resize(int(m_chunkBytes));
        buffer.resize(int(reader.read(buffer.data(), m_chunkBytes)));
        state = reader.state();
        if (!asChecked(reader, state, buffer.size()))
            state = PayloadReader::State::Refused;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stated = reader.statedLength();
            m_unpacked = reader.unpackedBytes();
            if (state == PayloadReader::State::Refused) {
                m_outcome = Outcome::Refused;
                m_free.push_back(std::move(held));
                m_free.push_back(std::move(buffer));
            } else {
                // Piece 1 is held in its own round and becomes ready in round 2, once piece 2 has
                // proved good. In the first round held is null.
                if (!held.isNull())
                    m_ready.push_back(std::move(held));
                held = std::move(buffer);
                if (state == PayloadReader::State::Complete) {
                    // The last piece needs no successor and is released at once; a last read
                    // without bytes leaves an empty buffer, which goes back to m_free.
                    m_outcome = Outcome::Complete;
                    (held.isEmpty() ? m_free : m_ready).push_back(std::move(held));
                }
            }
        }
        m_changed.notify_all();
    }
}

bool ImageUnpacker::asChecked(const PayloadReader &reader, PayloadReader::State state, qint64 produced)
{
    if (!m_checked)
        return true;
    // Pieces that brought no bytes are not counted: whether the end of the stream comes
    // with the last bytes or in a read of its own depends on where the input pieces end.
    if (produced > 0) {
        // Only the unpacking thread counts pieces, so m_pieces needs no lock.
        const size_t piece = m_pieces++;
        if (piece >= m_checked->size())
            return false;
        const PieceSum &seen = (*m_checked)[piece];
        if (seen.unpackedBytes != reader.unpackedBytes() || seen.sum != reader.runningSum())
            return false;
    }
    // The stream must not end before the check saw it end; running on beyond it is
    // refused with the first piece past it.
    return state != PayloadReader::State::Complete || m_pieces == m_checked->size();
}

bool ImageUnpacker::waitForStart()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_ready.empty() || m_outcome != Outcome::Running; });
    return m_outcome != Outcome::Refused && !m_ready.empty();
}

quint64 ImageUnpacker::expectedBytes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_outcome == Outcome::Complete ? m_unpacked : m_stated;
}

bool ImageUnpacker::refused() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_outcome == Outcome::Refused;
}

bool ImageUnpacker::next(QByteArray &chunk)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The old chunk goes back first, since the thread may be waiting for just this buffer. chunk
    // is left null, so that it is not returned twice when this call ends with false.
    if (!chunk.isNull()) {
        m_free.push_back(std::move(chunk));
        chunk = QByteArray();
        m_changed.notify_all();
    }
    m_changed.wait(lock, [this] { return !m_ready.empty() || m_outcome != Outcome::Running; });
    if (m_outcome == Outcome::Refused || m_ready.empty())
        return false;
    chunk = std::move(m_ready.front());
    m_ready.pop_front();
    return true;
}

namespace {

// The rest of the last sector becomes zeros; the buffer was made for a whole chunk.
void padToSectors(QByteArray &chunk, quint64 bytes)
{
    const int used = chunk.size();
    if (quint64(used) >= bytes)
        return;
    // 1000 bytes in sectors of 512 need 2 sectors: the chunk grows to 1024 and its last 24 bytes
    // are cleared.
    chunk.resize(int(bytes));
    std::memset(chunk.data() + used, 0, size_t(bytes) - size_t(used));
}

} // namespace

ChunkRun writeImageChunks(const RawDisk &disk, const DiskHandle &handle, ImageUnpacker &unpacker, quint64 sectorSize,
                          quint64 availableSectors, const std::function<bool(quint64, quint64)> &afterChunk)
{
    QByteArray chunk;
    quint64 position = 0;
    while (unpacker.next(chunk)) {
        const quint64 count = imageSectors(quint64(chunk.size()), sectorSize);
        // Tested before the write, so that no part of a chunk goes past the limit; one that ends
        // exactly on it still fits.
        if (position + count > availableSectors)
            return ChunkRun::TooLarge;
        padToSectors(chunk, count * sectorSize);
        if (!disk.writeSectors(handle, chunk.constData(), position, count, sectorSize))
            return ChunkRun::Failed;
        if (!afterChunk(position, count))
            return ChunkRun::Stopped;
        position += count;
    }
    // next returns false at the end and on a refusal alike; refused tells them apart.
    return unpacker.refused() ? ChunkRun::Damaged : ChunkRun::Complete;
}
