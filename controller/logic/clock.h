#pragma once

#include <QDateTime>
#include <QTime>

// The one clock every block reads. Tests replace it with a fixed, steppable time.
namespace Clock {

QDateTime currentDateTime();
QTime currentTime();
QDate currentDate();
qint64 currentMSecsSinceEpoch();
// Microseconds from an arbitrary, steady origin.
qint64 currentMicroseconds();
// Wall-clock microseconds since the epoch (the sub-second phase of the clock).
qint64 currentEpochMicroseconds();

// Milliseconds from one time of day to another, across midnight when `to` is
// earlier on the clock than `from`; 0 when either is invalid.
// Inline: time blocks call it in every step. A QTime is valid exactly when it
// is not null (it only holds a time of day), so this is QTime::msecsTo
// without the call.
inline qint64 msecsAcrossMidnight(const QTime &from, const QTime &to)
{
    if (from.isNull() || to.isNull())
        return 0;
    qint64 ms = qint64(to.msecsSinceStartOfDay()) - from.msecsSinceStartOfDay();
    if (ms < 0)
        ms += 24 * 60 * 60 * 1000;
    return ms;
}

// Test seam: while set, the clock stands at this time until changed or advanced.
void setFixed(const QDateTime &now);
void advanceMSecs(qint64 ms);
void advanceMicroseconds(qint64 us);
void useSystemClock();
bool isFixed();
// Test seam: where the system clock reads its milliseconds since the epoch
// (nullptr: the system's own); currentDateTime, currentTime, currentDate
// and currentMSecsSinceEpoch follow it while the clock is not fixed.
void setSystemSource(qint64 (*epochMs)());

} // namespace Clock
