#pragma once

#include <QString>
#include <QTime>

class LogicModul;

// What the bus-module blocks share: their module options, the hexadecimal
// bus texts and the 5000 ms resend clock.
namespace BusData {

// Longer than this since the last send (or request) means: send again.
constexpr qint64 resendMSecs = 5000;

// Declares "BUSID", "NAME" and "NAME1".."NAMEn".
void addModuleOptions(LogicModul &block, int channels);
// "BUSID" as a decimal integer (0 when it is not one).
int busIdOption(const LogicModul &block);

// Characters [pos, pos + len) of text read as an unsigned hexadecimal number
// of either case, white space around the digits and a "0x" prefix allowed.
// Characters past the end are simply missing; an empty or non-hexadecimal
// field reads 0.
quint32 hexField(const QString &text, int pos, int len);
// The whole text as one hexadecimal number read as hexField does; 0 when it
// is not one or does not fit 64 bits.
quint64 hexNumber(const QString &text);
// A 16-bit field in tenths with bit 15 as the sign (not two's complement).
double signedTenths(quint32 field);

QString hex2(uint value); // "%.2X"
QString hex4(uint value); // "%.4X"

// Milliseconds from a time of day to now, a day added when now is earlier;
// 0 for a clock that was never set.
qint64 elapsedMSecs(const QTime &since);

// An input value as a signed 32-bit integer, truncated toward zero; NaN
// reads 0 and values beyond the range stop at its ends.
int truncateToInt(double value);

// Bit k-1 of the result is input k of the block, for inputs first .. first+count-1.
uint inputBits(const LogicModul &block, int first, int count);

// Input-module blocks: a text from bus id busID sets output k to bit k-1.
void receiveChannelBits(LogicModul &block, int channels, uchar busID, const QString &data);

// Output-module blocks: one step of sending the input mask.
void outputMaskStep(LogicModul &block, int channels, quint8 &busId, QTime &sendTime, bool &firstRun,
                    quint8 &lastMask);

// Temperature blocks: caches the bus id in the block's first step and asks the
// module for its readings after more than 5000 ms.
void pollStep(LogicModul &block, quint8 &busId, QTime &pollTime, bool &firstRun);

// Sets outputs 1..count from consecutive 4-digit fields in signed tenths.
void receiveTenthsFields(LogicModul &block, int count, const QString &data);

} // namespace BusData
