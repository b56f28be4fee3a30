#include "logicmodul_and.h"

LogicModul_AND::LogicModul_AND(QString name, int a, int b) : LogicModul(std::move(name), a, b)
{
    KALVO_BLOCK_TYPE(LogicModul_AND);
    for (int i = 0; i < 4; ++i)
        addInput(0);
    addOutput(0);
}

// Unconnected inputs do not take part, so a gate with free inputs works
// with fewer inputs.
void LogicModul_AND::execute()
{
    bool r = true;
    for (int i = 0; i < inputCount; ++i) {
        if (inputs[i]->isConnected())
            r = r && inputs[i]->isTrue();
    }
    outputs[0]->setValue(r);
}
