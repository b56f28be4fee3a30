/*
 * Delays the edges of one input by whole seconds. An edge loads one countdown and clears the
 * other, so a change back within the delay cancels the pending switch. init must have read the
 * delays before an edge is seen.
 */
#include "logicmodul_delay.h"

#include "clock.h"
#include "optionvalue.h"

LogicModul_DELAY::LogicModul_DELAY(QString name, int a, int b) : LogicModul(std::move(name), a, b)
{
    KALVO_BLOCK_TYPE(LogicModul_DELAY);
    addInput(0);
    addOutput(0);
    secondTick = Clock::currentTime();
    addOption(QStringLiteral("START_DELAY"), QStringLiteral("5"), 1, QStringLiteral("Einschaltverzögerung"));
    addOption(QStringLiteral("STOP_DELAY"), QStringLiteral("5"), 1, QStringLiteral("Ausschaltverzögerung"));
}

void LogicModul_DELAY::init()
{
    startDelay = OptionValue::toInt(option(QStringLiteral("START_DELAY")));
    stopDelay = OptionValue::toInt(option(QStringLiteral("STOP_DELAY")));
}

void LogicModul_DELAY::execute()
{
    const bool in1 = inputs[0]->isTrue();
    if (in1 && !lastIn1) {
        offCountdown = 0;
        onCountdown = startDelay;
        // A delay of 0 has to switch here, because the loop below passes over countdowns that are
        // 0.
        if (startDelay == 0)
            outputs[0]->setValue(true);
    }
    if (!in1 && lastIn1) {
        onCountdown = 0;
        offCountdown = stopDelay;
        if (stopDelay == 0)
            outputs[0]->setValue(false);
    }
    lastIn1 = in1;

    // Serve every whole second of the grid that has passed, so a long pause
    // between steps is caught up here one tick at a time.
    const QTime now = Clock::currentTime();
    // With secondTick at 10:00:00.000 and now at 10:00:02.500 the loop runs twice and leaves
    // secondTick at 10:00:02.000; the other 500 ms count toward the next tick.
    for (;;) {
        if (Clock::msecsAcrossMidnight(secondTick, now) < 1000)
            break;
        if (offCountdown != 0) {
            if (--offCountdown == 0)
                outputs[0]->setValue(false);
        } else if (onCountdown != 0) {
            if (--onCountdown == 0)
                outputs[0]->setValue(true);
        }
        setOption(QStringLiteral("Aus in"), QString::number(offCountdown));
        setOption(QStringLiteral("Ein in"), QString::number(onCountdown));
        secondTick = secondTick.addMSecs(1000);
    }
}
