#include "busdata.h"

#include "clock.h"
#include "logicmodul.h"
#include "optionvalue.h"

#include <cmath>
#include <limits>

namespace {

int hexDigit(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

// Reads hexadecimal digits; false when empty, not hexadecimal or above max.
bool parseHex(const QStringRef &digits, quint64 max, quint64 &value)
{
    if (digits.isEmpty())
        return false;
    quint64 v = 0;
    for (QChar c : digits) {
        const int d = hexDigit(c);
        if (d < 0 || v > (max >> 4))
            return false;
        v = (v << 4) | quint64(d);
        if (v > max)
            return false;
    }
    value = v;
    return true;
}

} // namespace

namespace BusData {

void addModuleOptions(LogicModul &block, int channels)
{
    block.addOption(QStringLiteral("BUSID"), QStringLiteral("0"), 1, QStringLiteral("BUS-Modul ID"));
    block.addOption(QStringLiteral("NAME"), QString(), 0, QStringLiteral("Bezeichnung Modul"));
    for (int k = 1; k <= channels; ++k)
        block.addOption(QStringLiteral("NAME%1").arg(k), QString(), 0, QStringLiteral("Bezeichnung Port %1").arg(k));
}

int busIdOption(const LogicModul &block) { return OptionValue::toInt(block.option(QStringLiteral("BUSID"))); }

quint32 hexField(const QString &text, int pos, int len)
{
    quint64 v = 0;
    if (!parseHex(text.midRef(pos, len), std::numeric_limits<quint32>::max(), v))
        return 0;
    return quint32(v);
}

quint64 hexNumber(const QString &text)
{
    quint64 v = 0;
    if (!parseHex(QStringRef(&text), std::numeric_limits<quint64>::max(), v))
        return 0;
    return v;
}

double signedTenths(quint32 field)
{
    const double magnitude = double(field & 0x7FFF) / 10.0;
    return (field & 0x8000) ? -magnitude : magnitude;
}

QString hex2(uint value) { return QStringLiteral("%1").arg(value & 0xFF, 2, 16, QLatin1Char('0')).toUpper(); }
QString hex4(uint value) { return QStringLiteral("%1").arg(value & 0xFFFF, 4, 16, QLatin1Char('0')).toUpper(); }

qint64 elapsedMSecs(const QTime &since)
{
    return Clock::msecsAcrossMidnight(since, Clock::currentTime());
}

int truncateToInt(double value)
{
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
    const quint64 v = hexNumber(data);
    for (int k = 0; k < channels; ++k)
        block.outputs[k]->setValue(bool((v >> k) & 1));
}

void outputMaskStep(LogicModul &block, int channels, quint8 &busId, QTime &sendTime, bool &firstRun,
                    quint8 &lastMask)
{
    if (firstRun) {
        busId = quint8(busIdOption(block));
        sendTime = Clock::currentTime();
        firstRun = false;
    }
    const qint64 elapsed = elapsedMSecs(sendTime);
    const quint8 mask = quint8(inputBits(block, 1, channels));
    if (mask == lastMask && elapsed <= resendMSecs)
        return;
    emit block.sendBusData(busId, hex2(mask), true);
    lastMask = mask;
    sendTime = Clock::currentTime();
}

void pollStep(LogicModul &block, quint8 &busId, QTime &pollTime, bool &firstRun)
{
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
    for (int i = 0; i < count; ++i)
        block.outputs[i]->setValue(signedTenths(hexField(data, 4 * i, 4)));
}

} // namespace BusData
