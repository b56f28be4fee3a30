#include "clock.h"

#include <QElapsedTimer>

#include <chrono>
#include <limits>

namespace {
bool fixedMode = false;
QDateTime fixedNow;
// fixedNow as milliseconds since the epoch, kept beside it: converting a
// local time back costs a time-zone lookup, and blocks read it every step.
qint64 fixedEpochMs = 0;
// fixedNow's time of day, kept beside it for the same reason.
QTime fixedTime;
qint64 fixedMicros = 0;
int fixedSubMilliMicros = 0; // 0..999 microseconds beyond fixedNow

qint64 systemEpochMs() { return QDateTime::currentMSecsSinceEpoch(); }
qint64 (*systemSource)() = &systemEpochMs;

QElapsedTimer &steadyTimer()
{
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer;
}

qint64 epochSecond(qint64 epochMs) { return epochMs >= 0 ? epochMs / 1000 : (epochMs - 999) / 1000; }

// The local time at the start of the second that holds `epochMs`, looked
// up once per second: every local-time lookup asks the system for the time
// zone again, and blocks read the time of day in every step. The offset
// from UTC only changes on whole seconds.
const QDateTime &localSecond(qint64 epochMs)
{
    thread_local qint64 cachedSecond = std::numeric_limits<qint64>::min();
    thread_local QDateTime cachedLocal;
    const qint64 second = epochSecond(epochMs);
    if (second != cachedSecond) {
        cachedLocal = QDateTime::fromMSecsSinceEpoch(second * 1000, Qt::LocalTime);
        cachedSecond = second;
    }
    return cachedLocal;
}
} // namespace

namespace Clock {

QDateTime currentDateTime()
{
    if (fixedMode)
        return fixedNow;
    if (systemSource == &systemEpochMs)
        return QDateTime::currentDateTime();
    return QDateTime::fromMSecsSinceEpoch(systemSource(), Qt::LocalTime);
}

QTime currentTime()
{
    if (fixedMode)
        return fixedTime;
    const qint64 ms = systemSource();
    return localSecond(ms).time().addMSecs(int(ms - epochSecond(ms) * 1000));
}

QDate currentDate()
{
    if (fixedMode)
        return fixedNow.date();
    return localSecond(systemSource()).date();
}

qint64 currentMSecsSinceEpoch() { return fixedMode ? fixedEpochMs : systemSource(); }

qint64 currentMicroseconds()
{
    if (fixedMode)
        return fixedMicros;
    return steadyTimer().nsecsElapsed() / 1000;
}

qint64 currentEpochMicroseconds()
{
    if (fixedMode)
        return fixedEpochMs * 1000 + fixedSubMilliMicros;
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

void setFixed(const QDateTime &now)
{
    fixedSubMilliMicros = 0;
    if (!fixedMode)
        fixedMicros = 0;
    else
        fixedMicros += fixedNow.msecsTo(now) * 1000;
    fixedMode = true;
    fixedNow = now;
    fixedTime = now.time();
    fixedEpochMs = now.toMSecsSinceEpoch();
}

void advanceMSecs(qint64 ms)
{
    if (!fixedMode)
        setFixed(QDateTime::currentDateTime());
    fixedNow = fixedNow.addMSecs(ms);
    fixedTime = fixedNow.time();
    fixedEpochMs += ms;
    fixedMicros += ms * 1000;
}

void advanceMicroseconds(qint64 us)
{
    if (!fixedMode)
        setFixed(QDateTime::currentDateTime());
    qint64 total = fixedSubMilliMicros + us;
    qint64 ms = total / 1000;
    qint64 rest = total % 1000;
    if (rest < 0) {
        rest += 1000;
        --ms;
    }
    fixedNow = fixedNow.addMSecs(ms);
    fixedTime = fixedNow.time();
    fixedEpochMs += ms;
    fixedSubMilliMicros = int(rest);
    fixedMicros += us;
}

void useSystemClock() { fixedMode = false; }
void setSystemSource(qint64 (*epochMs)()) { systemSource = epochMs ? epochMs : &systemEpochMs; }
bool isFixed() { return fixedMode; }

} // namespace Clock
