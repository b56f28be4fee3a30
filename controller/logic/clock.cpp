#include "clock.h"

#include <QElapsedTimer>

namespace {
bool fixedMode = false;
QDateTime fixedNow;
qint64 fixedMicros = 0;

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

void setFixed(const QDateTime &now)
{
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

void useSystemClock() { fixedMode = false; }
bool isFixed() { return fixedMode; }

} // namespace Clock
