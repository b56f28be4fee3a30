#include "clock.h"

#include <QElapsedTimer>

#include <chrono>

namespace {
bool fixedMode = false;
QDateTime fixedNow;
qint64 fixedMicros = 0;
int fixedSubMilliMicros = 0; // 0..999 microseconds beyond fixedNow

QElapsedTimer &steadyTimer()
{
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer;
}
} // namespace

namespace Clock {

QDateTime currentDateTime() { return fixedMode ? fixedNow : QDateTime::currentDateTime(); }
QTime currentTime() { return currentDateTime().time(); }
QDate currentDate() { return currentDateTime().date(); }
qint64 currentMSecsSinceEpoch() { return currentDateTime().toMSecsSinceEpoch(); }

qint64 currentMicroseconds()
{
    if (fixedMode)
        return fixedMicros;
    return steadyTimer().nsecsElapsed() / 1000;
}

qint64 currentEpochMicroseconds()
{
    if (fixedMode)
        return fixedNow.toMSecsSinceEpoch() * 1000 + fixedSubMilliMicros;
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

qint64 msecsAcrossMidnight(const QTime &from, const QTime &to)
{
    qint64 ms = from.msecsTo(to);
    if (ms < 0)
        ms += 24 * 60 * 60 * 1000;
    return ms;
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
}

void advanceMSecs(qint64 ms)
{
    if (!fixedMode)
        setFixed(QDateTime::currentDateTime());
    fixedNow = fixedNow.addMSecs(ms);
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
    fixedSubMilliMicros = int(rest);
    fixedMicros += us;
}

void useSystemClock() { fixedMode = false; }
bool isFixed() { return fixedMode; }

} // namespace Clock
