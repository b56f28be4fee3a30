/*
 * Derives the output from the clock alone, keeping no state.
 */
#include "logicmodul_takt.h"

#include "clock.h"

LogicModul_TAKT::LogicModul_TAKT(QString name, int a, int b) : LogicModul(std::move(name), a, b)
{
    KALVO_BLOCK_TYPE(LogicModul_TAKT);
    addOutput(0);
}

void LogicModul_TAKT::execute()
{
    qint64 micros = Clock::currentEpochMicroseconds() % 1000000;
    // Times before the epoch leave a negative remainder; -300000 becomes 700000.
    if (micros < 0)
        micros += 1000000;
    outputs[0]->setValue(micros > 500000);
}
