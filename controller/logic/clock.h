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

// Test seam: while set, the clock stands at this time until changed or advanced.
void setFixed(const QDateTime &now);
void advanceMSecs(qint64 ms);
void advanceMicroseconds(qint64 us);
void useSystemClock();
bool isFixed();

} // namespace Clock
