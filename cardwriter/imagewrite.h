#pragma once

#include "rawdisk.h"

#include <QByteArray>
#include <QIODevice>
#include <functional>

// The firmware image: a text head from a line "SOH" to a line "EOH", then the card's
// contents in the form of qCompress (4-byte big-endian length, zlib stream).

// A head line as text. A byte-order mark stays a character of its own, so that it is
// not taken for part of the white space around "SOH".
QString headLine(const QByteArray &line);
// Reads the head of an image open for reading: false when the first line is not "SOH";
// otherwise skips the lines up to and including "EOH" (or to the end of the file).
bool skipImageHead(QIODevice &image);
// Unpacks the rest of the file; empty when it does not unpack.
QByteArray unpackPayload(QIODevice &image);

// Sectors needed for the given number of bytes, the last one filled up with zeros.
quint64 imageSectors(quint64 bytes, quint64 sectorSize);

// Sectors written by one system write call.
constexpr quint64 ChunkSectors = 1024;

enum class ChunkRun { Complete, Stopped, Failed };

// Writes the image from sector 0 on in chunks of ChunkSectors, zero-padding the last
// sector. After each chunk, afterChunk gets the chunk's first sector and its sector
// count and returns false to stop before the next one. Failed: a write failed (the
// layer has shown its box).
ChunkRun writeImageChunks(const RawDisk &disk, const DiskHandle &handle, const QByteArray &image,
                          quint64 sectorSize, const std::function<bool(quint64 first, quint64 count)> &afterChunk);
