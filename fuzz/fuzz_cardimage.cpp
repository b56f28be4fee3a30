// Feeds any bytes to the card writer's readers of a firmware image: the head reader of
// the window, the head check of the write and the streamed unpacking of the payload.
// Nothing may crash, allocate after what a length field claims, or unpack otherwise
// than qUncompress does.
#include "imagehead.h"
#include "payloadreader.h"

#include <QBuffer>

namespace {

// qUncompress itself reserves what the length field says; it is asked only below this.
const quint64 CompareBelow = 16 * 1024 * 1024;

void unpackInPieces(QIODevice &payload, qint64 piece, qint64 room)
{
    PayloadReader reader(payload, piece);
    QByteArray out(int(room), '\0');
    // Tiny rooms are slow: a bomb is followed for its first MiB here, in full below.
    while (reader.state() == PayloadReader::State::Unpacking && reader.unpackedBytes() < 1024 * 1024) {
        const qint64 got = reader.read(out.data(), room);
        if (got < 0 || got > room || (got < room && reader.state() == PayloadReader::State::Unpacking))
            __builtin_trap();
    }
    // Every refusal, and only a refusal, carries its reason.
    if ((reader.state() == PayloadReader::State::Refused) != (reader.refusal() != PayloadReader::Refusal::None))
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // qUncompress warns about every broken payload.
    static const bool quiet = (qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {}), true);
    (void)quiet;
    QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    QBuffer file(&bytes);
    file.open(QIODevice::ReadOnly);
    const ImageHead head = readImageHead(file);
    if (head.name && head.name->size() > MaxHeadLine)
        __builtin_trap();

    file.seek(0);
    if (!skipImageHead(file))
        return 0;
    const qint64 payloadStart = file.pos();
    // Odd pieces and rooms cut the length field and the stream anywhere.
    const int knob = size ? data[size - 1] : 0;
    unpackInPieces(file, 1 + knob % 7, 1 + knob % 13);

    file.seek(payloadStart);
    const QByteArray rest = bytes.mid(int(payloadStart));
    const QByteArray streamed = unpackAll(file);
    quint64 stated = 0;
    for (int i = 0; i < 4 && i < rest.size(); ++i)
        stated = (stated << 8) | quint8(rest[i]);
    if (stated < CompareBelow && qUncompress(rest) != streamed)
        __builtin_trap();
    return 0;
}
