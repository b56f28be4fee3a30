// Feeds any bytes to the message-server line reader: every line is decoded as
// the client does and a port line is taken apart.
#include "kalvomsgclient.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    for (const QByteArray &raw : bytes.split('\n')) {
        const QString line = KalvoMsgClient::lineText(raw);
        if (!line.startsWith(QLatin1Char('P')))
            continue;
        KalvoMsgClient::PortValue port;
        if (KalvoMsgClient::parsePortLine(line.mid(1), &port))
            (void)port.object.size();
    }
    return 0;
}
