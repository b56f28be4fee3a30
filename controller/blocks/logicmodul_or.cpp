#include "logicmodul_or.h"

LogicModul_OR::LogicModul_OR(QString name, int a, int b) : LogicModul(std::move(name), a, b)
{
    KALVO_BLOCK_TYPE(LogicModul_OR);
    for (int i = 0; i < 4; ++i)
        addInput(0);
    addOutput(0);
}

// Unconnected inputs do not take part, even when they still hold a value.
void LogicModul_OR::execute()
{
    for (int i = 0; i < inputCount; ++i) {
        if (inputs[i]->isConnected() && inputs[i]->isTrue()) {
            outputs[0]->setValue(true);
            return;
        }
    }
    outputs[0]->setValue(false);
}
