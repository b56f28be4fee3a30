#include "logicmodul_timer.h"

#include "clock.h"
#include "optionvalue.h"

LogicModul_TIMER::LogicModul_TIMER(QString name, int a, int b) : LogicModul(std::move(name), a, b)
{
    KALVO_BLOCK_TYPE(LogicModul_TIMER);
    addInput(0);
    addInput(0);
    addOutput(0);
    setOption(QStringLiteral("CUR_COUNT"), QStringLiteral("0"));
    addOption(QStringLiteral("SEKUNDEN"), QStringLiteral("5"), 1, QStringLiteral("Zeit in Sekunden"));
}

void LogicModul_TIMER::execute()
{
    const bool in1 = inputs[0]->isTrue();
    const bool in2 = inputs[1]->isTrue();
    if (in1 && !lastIn1) {
        startTime = Clock::currentTime();
        running = true;
    }
    if (in2 && !lastIn2) {
        running = false;
        setOption(QStringLiteral("CUR_COUNT"), QStringLiteral("0"));
    } else if (!running) {
        setOption(QStringLiteral("CUR_COUNT"), QStringLiteral("0"));
    } else {
        // Time of day only, so a period may run across midnight.
        const qint64 elapsed = Clock::msecsAcrossMidnight(startTime, Clock::currentTime());
        const qint64 seconds = elapsed / 1000;
        if (seconds < OptionValue::toInt(option(QStringLiteral("SEKUNDEN")))) {
            setOption(QStringLiteral("CUR_COUNT"), QString::number(seconds));
        } else {
            running = false;
            setOption(QStringLiteral("CUR_COUNT"), QStringLiteral("0"));
        }
    }
    outputs[0]->setValue(running);
    lastIn1 = in1;
    lastIn2 = in2;
}
