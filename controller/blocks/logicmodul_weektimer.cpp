/*
 * Turns the options for on time, off time and weekdays into numbers that can be compared directly.
 * All of it happens in init, so a changed option takes effect only at the next init.
 */
#include "logicmodul_weektimer.h"

#include "clock.h"
#include "optionvalue.h"

namespace {
// The position here is the index in days, so the order must be kept.
const char *const dayKeys[8] = {"SO", "MO", "DI", "MI", "DO", "FR", "SA", "SO"};
}

LogicModul_WEEKTIMER::LogicModul_WEEKTIMER(QString name, int a, int b) : LogicModul(std::move(name), a, b)
{
    KALVO_BLOCK_TYPE(LogicModul_WEEKTIMER);
    addOutput(0);
    addOption(QStringLiteral("NAME"), QString(), 0, QStringLiteral("Bezeichnung"));
    addOption(QStringLiteral("TIME1"), QStringLiteral("000000"), 3, QStringLiteral("Einschaltzeit"));
    addOption(QStringLiteral("TIME2"), QStringLiteral("000000"), 3, QStringLiteral("Ausschaltzeit"));
    addOption(QStringLiteral("MO"), QStringLiteral("1"), 4, QStringLiteral("Montag"));
    addOption(QStringLiteral("DI"), QStringLiteral("1"), 4, QStringLiteral("Dienstag"));
    addOption(QStringLiteral("MI"), QStringLiteral("1"), 4, QStringLiteral("Mittwoch"));
    addOption(QStringLiteral("DO"), QStringLiteral("1"), 4, QStringLiteral("Donnerstag"));
    addOption(QStringLiteral("FR"), QStringLiteral("1"), 4, QStringLiteral("Freitag"));
    addOption(QStringLiteral("SA"), QStringLiteral("1"), 4, QStringLiteral("Samstag"));
    addOption(QStringLiteral("SO"), QStringLiteral("1"), 4, QStringLiteral("Sonntag"));
}

// "073000" gives 7 * 65536 + 30 * 256 + 0 = 466432. Later times give larger numbers as long as
// minutes and seconds stay below 256.
int LogicModul_WEEKTIMER::packTime(const QString &hhmmss)
{
    const int hh = OptionValue::toInt(hhmmss.mid(0, 2));
    const int mm = OptionValue::toInt(hhmmss.mid(2, 2));
    const int ss = OptionValue::toInt(hhmmss.mid(4, 2));
    return hh * 65536 + mm * 256 + ss;
}

// Uses the same layout as the text overload, so clock times and option times compare directly;
// milliseconds are dropped.
int LogicModul_WEEKTIMER::packTime(const QTime &time)
{
    return time.hour() * 65536 + time.minute() * 256 + time.second();
}

void LogicModul_WEEKTIMER::init()
{
    onTime = packTime(option(QStringLiteral("TIME1")));
    offTime = packTime(option(QStringLiteral("TIME2")));
    for (int i = 0; i < 8; ++i)
        days[i] = OptionValue::toInt(option(QLatin1String(dayKeys[i])));
    // On at 220000 and off at 060000 spans midnight; equal times, as in the defaults, do not.
    overnight = onTime > offTime;
    initTime = Clock::currentTime();
    // Packed from the stored reading, not a second one, so both fields describe the same moment.
    initTimePacked = packTime(initTime);
}
