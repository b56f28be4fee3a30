/*
 * Times a pulse from the edge on input 1 and shows its elapsed whole seconds in CUR_COUNT. Each
 * execute refreshes the period, handles the start, then decides between stop, idle and running,
 * and sets the output last.
 */
#include "logicmodul_timer.h"

#include "clock.h"
#include "optionvalue.h"

LogicModul_TIMER::LogicModul_TIMER(QString name, int a, int b) : LogicModul(std::move(name), a, b)
{
    KALVO_BLOCK_TYPE(LogicModul_TIMER);
    addInput(0);
    addInput(0);
    addOutput(0);
    m_shownSeconds.write(*this, 0, m_read);
    addOption(QStringLiteral("SEKUNDEN"), QStringLiteral("5"), 1, QStringLiteral("Zeit in Sekunden"));
}

void LogicModul_TIMER::readOptions()
{
    if (!optionsChangedSince(m_read))
        return;
    m_shownSeconds.read(*this);
    // The period is compared anew in each step, so a new value also applies to a pulse already
    // running.
    m_period = OptionValue::toInt(option(QStringLiteral("SEKUNDEN")));
}

void LogicModul_TIMER::execute()
{
    readOptions();
    const bool in1 = inputs[0]->isTrue();
    const bool in2 = inputs[1]->isTrue();
    if (in1 && !lastIn1) {
        startTime = Clock::currentTime();
        running = true;
    }
    // Tested after the start, so a stop edge in the same step wins and the output stays false.
    if (in2 && !lastIn2) {
        running = false;
        m_shownSeconds.write(*this, 0, m_read);
    } else if (!running) {
        m_shownSeconds.write(*this, 0, m_read);
    } else {
        // Time of day only, so a period may run across midnight.
        const qint64 elapsed = Clock::msecsAcrossMidnight(startTime, Clock::currentTime());
        const qint64 seconds = elapsed / 1000;
        // With 5 seconds, 4999 ms show 4 and run on, while 5000 ms end the pulse in this step.
        if (seconds < m_period) {
            m_shownSeconds.write(*this, int(seconds), m_read);
        } else {
            running = false;
            m_shownSeconds.write(*this, 0, m_read);
        }
    }
    outputs[0]->setValue(running);
    lastIn1 = in1;
    lastIn2 = in2;
}
