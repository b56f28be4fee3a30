// Feeds any text to the mail and phone-box blocks. The input's lines set the
// block's options in turn; the last line is the event text.
#include "blockfactory.h"
#include "logicmodul.h"

#include <memory>

namespace {

void feed(const QString &type, const QString &eventType, const QStringList &optionNames, const QStringList &lines)
{
    std::unique_ptr<LogicModul> block(createLogicModul(type, QStringLiteral("1"), -1, -1));
    for (int i = 0; i < optionNames.size() && i + 1 < lines.size(); ++i)
        block->setOption(optionNames.at(i), lines.at(i));
    block->init();
    block->onEvent(eventType, lines.last());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), int(size));
    const QStringList lines = text.split(QLatin1Char('\n'));
    feed(QStringLiteral("IMAP"), QStringLiteral("IMAP"),
         {QStringLiteral("TO"), QStringLiteral("FROM"), QStringLiteral("SUBJECT"), QStringLiteral("TEXT")}, lines);
    feed(QStringLiteral("FRITZ"), QStringLiteral("FRITZ"),
         {QStringLiteral("MSN"), QStringLiteral("NUMBER"), QStringLiteral("TYPE")}, lines);
    return 0;
}
