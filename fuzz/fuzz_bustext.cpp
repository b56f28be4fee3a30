// Feeds any text to every bus-module block: the first byte picks the bus id
// (the blocks listen on id 7), the rest is the bus text.
#include "blockfactory.h"
#include "logicmodul.h"

#include <QRegularExpression>

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const uchar busId = data[0];
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), int(size - 1));
    static const QStringList types = blockTypeNames().filter(QRegularExpression(QStringLiteral("^BUS-")));
    for (const QString &type : types) {
        std::unique_ptr<LogicModul> block(createLogicModul(type, QStringLiteral("1"), -1, -1));
        block->setOption(QStringLiteral("BUSID"), QStringLiteral("7"));
        block->init();
        block->onBusData(busId, text);
    }
    return 0;
}
