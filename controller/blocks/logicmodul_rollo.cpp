/*
 * Turns rising edges on five inputs into a motion state and drives two outputs from it. Each
 * execute applies the time limit first, then the edges, then the outputs. Both outputs derive from
 * the single field motion, so they cannot be true together.
 */
#include "logicmodul_rollo.h"

#include "clock.h"
#include "optionvalue.h"

#include <cstdlib>

namespace {
enum Command { None, Up, Down, Stop };
// What a rising edge on input k (0-based) commands.
const Command commandOfInput[5] = {Up, Down, Stop, Up, Down};
} // namespace

LogicModul_ROLLO::LogicModul_ROLLO(QString name, int a, int b) : LogicModul(std::move(name), a, b)
{
    KALVO_BLOCK_TYPE(LogicModul_ROLLO);
    for (int i = 0; i < 5; ++i)
        addInput(0);
    addOutput(0);
    addOutput(0);
    addOption(QStringLiteral("TIME"), QStringLiteral("20"), 1, QStringLiteral("Rollo Zeit"));
}

void LogicModul_ROLLO::init()
{
    runTime = OptionValue::toInt(option(QStringLiteral("TIME")));
}

void LogicModul_ROLLO::execute()
{
    const QDateTime now = Clock::currentDateTime();
    // The magnitude counts, so a clock set back far enough also ends the run.
    const qint64 seconds = startTime.isValid() ? startTime.msecsTo(now) / 1000 : 0;
    // With TIME 20, 19999 ms count as 19 seconds and run on, 20000 ms stop. As this comes before
    // the commands, an edge in the same step can start a new run.
    if (std::llabs(seconds) >= runTime)
        motion = Stopped;

    Command command = None;
    bool in[5];
    for (int k = 0; k < 5; ++k) {
        in[k] = inputs[k]->isTrue();
        // With several edges in one step the highest input wins: inputs 1 and 3 together give
        // Stop.
        if (in[k] && !lastIn[k])
            command = commandOfInput[k];
    }

    if (motion == Stopped) {
        if (command == Up) {
            motion = Direction1;
            startTime = now;
        } else if (command == Down) {
            motion = Direction2;
            startTime = now;
        }
    } else if (command != None) {
        // Reversing takes two edges: the first stops, a later one starts the other way.
        motion = Stopped;
    }
    outputs[0]->setValue(motion == Direction1);
    outputs[1]->setValue(motion == Direction2);

    for (int k = 0; k < 5; ++k)
        lastIn[k] = in[k];
}
