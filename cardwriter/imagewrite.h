#pragma once

#include "payloadreader.h"
#include "rawdisk.h"

#include <QByteArray>
#include <QFile>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Sectors needed for the given number of bytes, the last one filled up with zeros.
quint64 imageSectors(quint64 bytes, quint64 sectorSize);

// Sectors written by one system write call.
constexpr quint64 ChunkSectors = 1024;
// Steps of the progress bar while the payload is checked, counted over its packed bytes:
// fine enough for a smooth bar, and independent of the guessed unpacked length.
constexpr int CheckProgressSteps = 1000;

// What the check saw after each piece of output it unpacked: the length so far and the
// stream's running check sum there. The write unpacks the same open file in pieces of the same
// size and compares, so that a file changed after its check hands out nothing the
// check did not pass.
struct PieceSum
{
    quint64 unpackedBytes = 0;
    quint32 sum = 0;
};

// What the check of a payload found: Sound with the real unpacked length, Damaged when the
// stream is refused (or the file cannot be read), TooLarge when it reaches the size limit,
// Stopped when the caller stopped it.
struct PayloadCheck
{
    enum class Outcome { Sound, Damaged, TooLarge, Stopped };
    Outcome outcome = Outcome::Damaged;
    quint64 unpackedBytes = 0;
    std::vector<PieceSum> sums;
};

// Unpacks the payload of the image file from payloadOffset on once, keeping nothing
// but its length and its piece sums, so that a damaged stream is known before anything
// reaches the card: it takes and refuses what the unpacker of the write does. Memory
// stays at one piece of packed input and one chunk of output. After each chunk,
// afterChunk gets the share of the packed payload read so far (0 to 1) and returns
// false to stop.
PayloadCheck checkPayload(QIODevice &file, qint64 payloadOffset, qint64 chunkBytes,
                          const std::function<bool(double readShare)> &afterChunk);

class ImageUnpacker
{
public:
    // Reads the file from payloadOffset on in a thread of its own; nothing else may use
    // the file until the unpacker is gone. Given the check's sums, a chunk that differs
    // from what the check saw, or lies beyond it, refuses the stream before it is handed out.
    ImageUnpacker(QIODevice &file, qint64 payloadOffset, qint64 chunkBytes,
                  const std::vector<PieceSum> *checked = nullptr);
    ~ImageUnpacker();
    ImageUnpacker(const ImageUnpacker &) = delete;
    ImageUnpacker &operator=(const ImageUnpacker &) = delete;

    // Waits until the first chunk is ready or the stream is over; false when there is
    // nothing to write (refused, or unpacked to nothing).
    bool waitForStart();
    // The image's length as far as known: the real one once the stream has ended,
    // before that the length the payload states.
    quint64 expectedBytes() const;
    // Waits for the next chunk and moves it into chunk, taking back the one chunk held
    // before. False at the end of the stream, and as soon as it is refused, even with
    // chunks still waiting: nothing of a damaged stream is handed out once that is known.
    bool next(QByteArray &chunk);
    bool refused() const;

private:
    enum class Outcome { Running, Complete, Refused };

    void run();
    bool takeFreeBuffer(QByteArray &buffer);
    bool asChecked(const PayloadReader &reader, PayloadReader::State state, qint64 produced);

    QIODevice &m_file;
    const std::vector<PieceSum> *const m_checked;
    size_t m_pieces = 0;
    const qint64 m_chunkBytes;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<QByteArray> m_ready;
    std::deque<QByteArray> m_free;
    Outcome m_outcome = Outcome::Running;
    quint64 m_stated = 0;
    quint64 m_unpacked = 0;
    bool m_stop = false;
    std::thread m_thread;
};

enum class ChunkRun { Complete, Stopped, Failed, Damaged, TooLarge };

// Writes the unpacked image from sector 0 on, one chunk of the unpacker per system
// write (ChunkSectors sectors, the last sector filled up with zeros). After each chunk,
// afterChunk gets the chunk's first sector and its sector count and returns false to
// stop before the next one. Failed: a write failed (the layer has shown its box).
// Damaged: the stream turned out damaged after the chunks written so far. TooLarge:
// the next chunk would pass availableSectors.
ChunkRun writeImageChunks(const RawDisk &disk, const DiskHandle &handle, ImageUnpacker &unpacker, quint64 sectorSize,
                          quint64 availableSectors, const std::function<bool(quint64 first, quint64 count)> &afterChunk);
