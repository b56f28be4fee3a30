/*
 * Holds the text coding and the timing steps that the bus-module blocks share. Incoming
 * hexadecimal text is cut into fields or bits and put on a block's outputs; in the other direction
 * the inputs are packed into a mask and sent through the block's signal. Nothing is stored here:
 * bus id, clock, first-run flag and last mask belong to the calling block and are passed by
 * reference, so a block must hand in the same variables at every step.
 */
#include "busdata.h"

#include "clock.h"
#include "logicmodul.h"
#include "optionvalue.h"

#include <cmath>
#include <limits>

namespace BusData {

void addModuleOptions(LogicModul &block, int channels)
{
    block.addOption(QStringLiteral("BUSID"), QStringLiteral("0"), 1, QStringLiteral("BUS-Modul ID"));
    block.addOption(QStringLiteral("NAME"), QString(), 0, QStringLiteral("Bezeichnung Modul"));
    for (int k = 1; k <= channels; ++k)
        block.addOption(QStringLiteral("NAME%1").arg(k), QString(), 0, QStringLiteral("Bezeichnung Port %1").arg(k));
}

int busIdOption(const LogicModul &block) { return OptionValue::toInt(block.option(QStringLiteral("BUSID"))); }

// The toolkit's base-16 reading: white space around the digits and a "0x"
// prefix are allowed, so a driver's line end does not turn a module off.
quint32 hexField(const QString &text, int pos, int len)
{
    // midRef stops at the end of the text, so a short field is read from the digits that are
    // there: "1F" read with len 4 gives 31.
    bool ok = false;
    const uint v = text.midRef(pos, len).toUInt(&ok, 16);
    return ok ? v : 0;
}

quint64 hexNumber(const QString &text)
{
    bool ok = false;
    const qulonglong v = text.toULongLong(&ok, 16);
    return ok ? v : 0;
}

double signedTenths(quint32 field)
{
    // The low 15 bits are the size and bit 15 only flips the sign: 0x00FA gives 25.0 and 0x80FA
    // gives -25.0.
    const double magnitude = double(field & 0x7FFF) / 10.0;
    return (field & 0x8000) ? -magnitude : magnitude;
}

// The masks keep the width fixed, which receivers that cut by position rely on: hex2(300) gives
// "2C", hex4(250) gives "00FA".
QString hex2(uint value) { return QStringLiteral("%1").arg(value & 0xFF, 2, 16, QLatin1Char('0')).toUpper(); }
QString hex4(uint value) { return QStringLiteral("%1").arg(value & 0xFFFF, 4, 16, QLatin1Char('0')).toUpper(); }

qint64 elapsedMSecs(const QTime &since)
{
    return Clock::msecsAcrossMidnight(since, Clock::currentTime());
}

int truncateToInt(double value)
{
    // NaN has to be caught first: it fails both comparisons below and would reach the cast, which
    // is undefined for it, as it is for values outside the int range.
    if (std::isnan(value))
        return 0;
    if (value >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(value);
}

uint inputBits(const LogicModul &block, int first, int count)
{
    uint bits = 0;
    for (int i = 0; i < count; ++i) {
        // first counts from 1 while the list counts from 0: with first 15 and count 8, inputs[14]
        // to inputs[21] become bits 0 to 7. The block must own all of these inputs.
        if (block.inputs[first - 1 + i]->isTrue())
            bits |= 1u << i;
    }
    return bits;
}

void receiveChannelBits(LogicModul &block, int channels, uchar busID, const QString &data)
{
    // Read at every text, whole: an id outside 0..255 never matches.
    if (busIdOption(block) != int(busID))
        return;
    // "05" sets outputs 1 and 3 and clears the rest. Text that is not a number reads 0 and so
    // clears all the channels.
    const quint64 v = hexNumber(data);
    for (int k = 0; k < channels; ++k)
        block.outputs[k]->setValue(bool((v >> k) & 1));
}

void outputMaskStep(LogicModul &block, int channels, quint8 &busId, QTime &sendTime, bool &firstRun,
                    quint8 &lastMask)
{
    // Starting the clock here means that a mask equal to lastMask is first sent after more than
    // 5000 ms, while a different one goes out in this very step.
    if (firstRun) {
        busId = quint8(busIdOption(block));
        sendTime = Clock::currentTime();
        firstRun = false;
    }
    const qint64 elapsed = elapsedMSecs(sendTime);
    // The mask is one byte, so channels must not exceed 8.
    const quint8 mask = quint8(inputBits(block, 1, channels));
    if (mask == lastMask && elapsed <= resendMSecs)
        return;
    emit block.sendBusData(busId, hex2(mask), true);
    // A send on change also restarts the resend period.
    lastMask = mask;
    sendTime = Clock::currentTime();
}

void pollStep(LogicModul &block, quint8 &busId, QTime &pollTime, bool &firstRun)
{
    // The first request therefore leaves more than 5000 ms after the first step, not in it.
    if (firstRun) {
        busId = quint8(busIdOption(block));
        pollTime = Clock::currentTime();
        firstRun = false;
    }
    if (elapsedMSecs(pollTime) > resendMSecs) {
        emit block.sendBusData(busId, QString(), false);
        pollTime = Clock::currentTime();
    }
}

void receiveTenthsFields(LogicModul &block, int count, const QString &data)
{
    // "00FA8032" gives 25.0 and -5.0. Outputs whose field lies past the end of the text are set to
    // 0 rather than left alone.
    for (int i = 0; i < count; ++i)
        block.outputs[i]->setValue(signedTenths(hexField(data, 4 * i, 4)));
}

} // namespace BusData
