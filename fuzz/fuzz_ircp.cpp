// Feeds any bytes to the IRCP line reader, line by line.
#include "ircpclient.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    for (const QByteArray &raw : bytes.split('\n')) {
        const QStringList words = IRCPClient::lineWords(IRCPClient::lineText(raw));
        // Every line yields at least one word, which the client reads unchecked.
        if (words.isEmpty())
            __builtin_trap();
    }
    return 0;
}
