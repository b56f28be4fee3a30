// Feeds any bytes to the port-list reply parser, as the web client delivers a
// body: Latin-1 text up to the first zero byte. No input may crash; every
// module list starts with the two virtual modules.
#include "modules.h"
#include "portlist.h"

#include <QtGlobal>

namespace {

void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // One debug line per record would drown the fuzzer's own output.
    qInstallMessageHandler(quiet);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    const QList<Module *> modules = PortList::modules(QString::fromLatin1(bytes.constData()));
    if (modules.size() < 2 || modules.at(0)->id() != QLatin1String("IN") || modules.at(1)->id() != QLatin1String("OUT"))
        __builtin_trap();
    qDeleteAll(modules);
    return 0;
}
