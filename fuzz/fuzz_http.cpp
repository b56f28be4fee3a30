// Feeds any bytes to the HTTP response reader, cut into reads at the places
// the first byte picks. The body handed out never passes the announced length.
#include "httpresponse.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const int step = 1 + data[0];
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), int(size - 1));
    HttpResponseReader reader;
    for (int round = 0; round < 2; ++round) { // the second response meets the first one's fields
        reader.begin();
        qint64 received = 0;
        for (int pos = 0; pos < bytes.size() && !reader.complete() && !reader.headerTooLong() && !reader.bodyTooLong();
             pos += step) {
            received += reader.feed(bytes.mid(pos, step)).size();
            QString field;
            QString name;
            QString value;
            if (reader.takeSetCookie(&field))
                HttpResponseReader::splitSetCookie(field, &name, &value);
        }
        if (reader.lengthKnown()
            && received + reader.remaining() != reader.headers().value(QStringLiteral("content-length")).toLongLong())
            __builtin_trap();
    }
    return 0;
}
