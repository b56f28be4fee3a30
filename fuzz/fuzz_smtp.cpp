// Feeds any bytes to the SMTP reply reader, line by line.
#include "smtp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    for (const QByteArray &raw : bytes.split('\n')) {
        int code = 0;
        SMTP::replyCode(QString::fromUtf8(raw + '\n'), &code);
    }
    return 0;
}
