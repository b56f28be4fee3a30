/*
 * Makes blocks through the factory, renders their options as text and pins the clock around tests.
 */
#include "blocktest.h"

#include "blockfactory.h"
#include "clock.h"
#include "logicmodul.h"

#include <QStringList>

namespace BlockTest {

Block make(const QString &type, const QString &id)
{
    LogicModul *block = createLogicModul(type, id, -1, -1);
    // qFatal ends the program, so callers never get a null Block.
    if (!block)
        qFatal("no block for %s", qPrintable(type));
    return Block(block);
}

Block make(const QString &type)
{
    return make(type, type + "1");
}

QString describeOptions(const LogicModul &block)
{
    QStringList parts;
    for (const OptionDescriptor *d : block.descriptors)
        parts << QString("%1=%2:%3:%4").arg(d->key, d->defaultValue).arg(d->kind).arg(d->label);
    // Empty when the block has no descriptors.
    return parts.join('|');
}

} // namespace BlockTest

const QDateTime FixedClockTest::noon(QDate(2026, 6, 15), QTime(12, 0, 0));

void FixedClockTest::init() { Clock::setFixed(noon); }
// Qt Test calls this even after a failed test function.
void FixedClockTest::cleanup() { Clock::useSystemClock(); }
