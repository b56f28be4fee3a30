/*
 * Puts one of four configured values on the output when an input rises, and holds it after the
 * input falls. The remembered input states start false, so an input already true in the first step
 * counts as rising.
 */
#include "logicmodul_aswitch.h"

#include "optionvalue.h"

LogicModul_ASWITCH::LogicModul_ASWITCH(QString name, int a, int b) : LogicModul(std::move(name), a, b)
{
    KALVO_BLOCK_TYPE(LogicModul_ASWITCH);
    for (int i = 0; i < 4; ++i)
        addInput(0);
    addOutput(1);
    for (int k = 1; k <= 4; ++k)
        addOption(QStringLiteral("WERT%1").arg(k), QStringLiteral("100"), 1, QStringLiteral("Eingang %1").arg(k));
}

// When several inputs rise in one step, the highest one wins.
void LogicModul_ASWITCH::execute()
{
    for (int k = 0; k < 4; ++k) {
        const bool in = inputs[k]->isTrue();
        // The option is read at the edge, so an edited value shows at the next rise. If inputs 2
        // and 4 rise together, WERT4 overwrites WERT2.
        if (in && !lastIn[k])
            outputs[0]->setValue(OptionValue::toDouble(option(QStringLiteral("WERT%1").arg(k + 1))));
        lastIn[k] = in;
    }
}
