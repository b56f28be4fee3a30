// Feeds any bytes to the viewer's download client as a start reply: a reply
// it takes names a plain file in the projects folder and a size above 0.
#include "projecttransfer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray datagram(reinterpret_cast<const char *>(data), int(size));
    QString name;
    qint32 announced = 0;
    if (!parseStartReply(datagram, &name, &announced))
        return 0;
    if (announced <= 0 || !isPlainProjectName(name) || name.contains(QLatin1Char('=')))
        __builtin_trap();
    return 0;
}
