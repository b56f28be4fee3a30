#include "logicmodul_ff.h"

LogicModul_FF::LogicModul_FF(QString name, int a, int b) : LogicModul(std::move(name), a, b)
{
    KALVO_BLOCK_TYPE(LogicModul_FF);
    addInput(0);
    addInput(0);
    addOutput(0);
}

// With both inputs true the output is written true and then false, and ends
// false.
void LogicModul_FF::execute()
{
    if (inputs[0]->isTrue())
        outputs[0]->setValue(true);
    if (inputs[1]->isTrue())
        outputs[0]->setValue(false);
}
