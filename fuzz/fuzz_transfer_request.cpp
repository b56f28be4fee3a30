// Feeds any bytes to the designer's project server as one request datagram:
// it is "START" or an offset inside the 32-bit range, never anything else,
// and the server's own answer code answers it from a package of a few
// chunks: the start reply, or the package's bytes from that offset on, at
// most one chunk, and nothing at or after the end or before the start.
#include "projecttransfer.h"

#include <QBuffer>

#include <climits>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray datagram(reinterpret_cast<const char *>(data), int(size));
    const ProjectRequest request = parseProjectRequest(datagram);
    if (request.start && request.offset != 0)
        __builtin_trap();
    if (request.offset < INT_MIN || request.offset > INT_MAX)
        __builtin_trap();

    static const QByteArray package = [] {
        QByteArray bytes(3 * projectChunkSize + 100, Qt::Uninitialized);
        for (int i = 0; i < bytes.size(); ++i)
            bytes[i] = char(i * 7 + i / 251);
        return bytes;
    }();
    QBuffer file;
    file.setData(package);
    file.open(QIODevice::ReadOnly);
    int shared = -1;
    const QByteArray answer = answerProjectRequest(request, QStringLiteral("Haus"), &file, &shared);
    if (request.start) {
        if (answer != "Haus=" + QByteArray::number(package.size()) || shared != 0)
            __builtin_trap();
    } else if (request.offset < 0 || request.offset >= package.size()) {
        if (!answer.isEmpty())
            __builtin_trap();
    } else if (answer != package.mid(int(request.offset), projectChunkSize)
               || shared != int(request.offset * 100 / package.size())) {
        __builtin_trap();
    }
    return 0;
}
