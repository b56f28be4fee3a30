#pragma once

#include "rawdisk.h"

#include <QByteArray>
#include <QFile>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// Sectors needed for the given number of bytes, the last one filled up with zeros.
quint64 imageSectors(quint64 bytes, quint64 sectorSize);

// Sectors written by one system write call.
constexpr quint64 ChunkSectors = 1024;
// Steps of the progress bar while the payload is checked, counted over its packed bytes:
// fine enough for a smooth bar, and independent of the guessed unpacked length.
constexpr int CheckProgressSteps = 1000;

// What the check of a payload found: Sound with the real unpacked length, Damaged when the
// stream is refused (or the file cannot be read), Stopped when the caller stopped it.
struct PayloadCheck
{
    enum class Outcome { Sound, Damaged, Stopped };
    Outcome outcome = Outcome::Damaged;
    quint64 unpackedBytes = 0;
};

// Unpacks the payload of the image at path from payloadOffset on once, keeping nothing
// but its length, so that a damaged stream is known before anything reaches the card:
// it takes and refuses what the unpacker of the write does. Memory stays at one piece of
// packed input and one chunk of output. After each chunk, afterChunk gets the share of
// the packed payload read so far (0 to 1) and returns false to stop. The file is read
// through a handle of its own.
PayloadCheck checkPayload(const QString &path, qint64 payloadOffset, qint64 chunkBytes,
                          const std::function<bool(double readShare)> &afterChunk);

// Unpacks an image's payload in a thread of its own, a few chunks ahead of the writer,
// so that the disk rarely waits for the unpacker while memory stays at a few chunks
// whatever the size of the image. The chunks are handed over in order; each is
// chunkBytes long except the last one.
class ImageUnpacker
{
public:
    // Reads the file from payloadOffset on through a handle of its own: the window's
    // file object may read another image's head while the write runs.
    ImageUnpacker(const QString &path, qint64 payloadOffset, qint64 chunkBytes);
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

    QFile m_file;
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
// the next chunk would pass availableSectors; *reachedSectors then says where it ends.
ChunkRun writeImageChunks(const RawDisk &disk, const DiskHandle &handle, ImageUnpacker &unpacker, quint64 sectorSize,
                          quint64 availableSectors, const std::function<bool(quint64 first, quint64 count)> &afterChunk,
                          quint64 *reachedSectors = nullptr);
